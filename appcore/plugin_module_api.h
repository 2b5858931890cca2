/* The add-on module's functions, as the module exports them (C linkage).
 *
 * Every record crosses as a byte buffer at fixed offsets, never as a struct, so that the
 * module and the host agree whatever their compilers pad. Integers are little-endian,
 * coordinates are IEEE doubles (degrees), texts are UTF-16LE code units ending in a 0 unit
 * within their room. Return words: 1 = yes/done, 0 = no.
 *
 * Contract of the blocking call: QX_CommandHandler waits until the module has a command and
 * returns 1 with the record filled; once QX_Exit_V01 has been called, a waiting or later call
 * returns 0 at once without a command. */
#ifndef ORVANTA_PLUGIN_MODULE_API_H
#define ORVANTA_PLUGIN_MODULE_API_H

#include <stdint.h>

/* The module's file in the program folder. */
#define QX_MODULE_FILE_NAME "commod03.so"

/* Command record. */
#define QX_CMD_TYPE 4       /* int32 command type */
#define QX_CMD_LONGITUDE 16 /* double */
#define QX_CMD_LATITUDE 24  /* double */
#define QX_CMD_TEXT1 32     /* postal code, room for 12 units */
#define QX_CMD_TEXT1_UNITS 12
#define QX_CMD_TEXT2 56 /* city, room for 50 units */
#define QX_CMD_TEXT2_UNITS 50
#define QX_CMD_TEXT3 156 /* street, room up to the record's end */
#define QX_CMD_TEXT3_UNITS 128
#define QX_CMD_RECORD_SIZE (QX_CMD_TEXT3 + 2 * QX_CMD_TEXT3_UNITS)

/* GPS record. */
#define QX_GPS_SPEED 0      /* int32 matched speed, km/h */
#define QX_GPS_HEADING 4    /* int32 360 minus the matched heading */
#define QX_GPS_STATUS 8     /* int32 status word */
#define QX_GPS_FIX 12       /* byte, 1 for a usable fix */
#define QX_GPS_LONGITUDE 16 /* double */
#define QX_GPS_LATITUDE 24  /* double */
#define QX_GPS_RECORD_SIZE 32

/* Target record. */
#define QX_TARGET_GIVEN 0     /* byte, 1 = a target is given */
#define QX_TARGET_LONGITUDE 8 /* double */
#define QX_TARGET_LATITUDE 16 /* double */
#define QX_TARGET_TEXT 24     /* 11 units (49 for the name variant, kind 0) */
#define QX_TARGET_CITY 48     /* 49 units */
#define QX_TARGET_STREET 148  /* 79 units */
#define QX_TARGET_KIND 308    /* int32 kind of the last name written */
#define QX_TARGET_PLACE 312   /* 79 units */
#define QX_TARGET_RECORD_SIZE 472

/* Click record: int32 0, then at most 500 units of text and the 0 unit. */
#define QX_CLICK_TEXT 4
#define QX_CLICK_TEXT_UNITS 500
#define QX_CLICK_RECORD_SIZE (QX_CLICK_TEXT + 2 * (QX_CLICK_TEXT_UNITS + 1))

/* Map object record of QX_MapObjectList_GetNext. */
#define QX_OBJ_ENTRY 0      /* uint32 entry handle */
#define QX_OBJ_WORD 4       /* uint32, the module's */
#define QX_OBJ_MIN_SCALE 8  /* int32 */
#define QX_OBJ_MAX_SCALE 12 /* int32 */
#define QX_OBJ_LONGITUDE 16 /* double; 0 with the latitude 0: use the screen point */
#define QX_OBJ_LATITUDE 24  /* double */
#define QX_OBJ_OFFSET_X 32  /* int32 pixels */
#define QX_OBJ_OFFSET_Y 36  /* int32 pixels */
#define QX_OBJ_SCREEN_X 40  /* int32 pixels */
#define QX_OBJ_SCREEN_Y 44  /* int32 pixels */
#define QX_OBJ_TEXT 48      /* 64 units */
#define QX_OBJ_TEXT_UNITS 64
#define QX_OBJ_RECORD_SIZE (QX_OBJ_TEXT + 2 * QX_OBJ_TEXT_UNITS)
#define QX_OBJ_IMAGE_UNITS 64 /* image name room of QX_ObjectList_GetEntry */

/* Add-on list rooms (units). */
#define QX_ADDON_TEXT_UNITS 52
#define QX_ADDON_NAME_UNITS 100
#define QX_ADDON_PICTURE_UNITS 300

#ifdef __cplusplus
extern "C" {
#endif

/* words: two 32-bit words the module fills and the host keeps; basePath: UTF-16LE, 0-ended. */
typedef void (*QX_Init_V01_Fn)(uint32_t* firstWord, const uint16_t* basePath, uint32_t* secondWord);
typedef void (*QX_Exit_V01_Fn)(void);
typedef int32_t (*QX_CommandHandler_Fn)(uint8_t* commandRecord);
typedef void (*QX_SetGPSPositionData_V01_Fn)(const uint8_t* gpsRecord);
typedef void (*QX_NewTarget_V01_Fn)(const uint8_t* targetRecord);
typedef void (*QX_SpeakOutStart_Fn)(void);
typedef void (*QX_SpeakOutStop_Fn)(void);
typedef void (*QX_SetVolume_Fn)(const int32_t* volume);
typedef void (*QX_SetLanguage_Fn)(const int32_t* languageId);
typedef void (*QX_Notify_Click_V03_Fn)(const double* longitude, const double* latitude, const uint8_t* clickRecord,
                                       const int32_t* zero);
/* corners: top-left, top-right, bottom-right as longitude, latitude; size: width, height. */
typedef void (*QX_FillMapObjectList_V01_Fn)(const double* corners, const int32_t* size, uint8_t flag);
typedef uint32_t (*QX_MapObjectList_GetIterator_Fn)(void);
typedef int32_t (*QX_MapObjectList_GetNext_Fn)(uint32_t* iterator, uint8_t* objectRecord);
typedef int32_t (*QX_ObjectList_GetEntry_Fn)(uint32_t entry, uint16_t* imageName, uint32_t* colour);
typedef void (*QX_SetCommandPlugin_Fn)(const int32_t* id);
typedef uint32_t (*QX_PluginList_GetIterator_Fn)(void);
typedef int32_t (*QX_PluginList_GetNext_Fn)(uint32_t* iterator, int32_t* id, uint16_t* text, uint8_t* flagged,
                                            uint16_t* name, uint16_t* picturePath);

#ifdef __cplusplus
}
#endif

#endif
