#pragma once
// Dialogs by number for a filler's test: each written as the dialog compiler's XML (with the
// project's schema), compiled and packed at run time with a dialog table of their own, read
// into the process's dialog table and loaded through the application's factories, as the
// program loads its dialogs. Needs a FillerTestKit (its root and services) for its lifetime.
//
//   KitDialogs dialogs;
//   dialogs.Add(9, 1, KitDialogs::Dialog(1, "<CGUITextField .../>"));
//   dialogs.Install();
//   CGUIObject* dialog = dialogs.Open(9);      // under the root, which owns it
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/dialogc/dialog_compiler.h"

class CGUIObject;

class KitDialogs {
public:
    // The binary stream reader and the factories for the current scale factors.
    KitDialogs();
    // The pack unloaded, the factories and the reader gone.
    ~KitDialogs();
    KitDialogs(const KitDialogs&) = delete;
    KitDialogs& operator=(const KitDialogs&) = delete;

    // Compiles the dialog (a test failure when refused) as number's file, whose root object
    // has that id.
    void Add(int32_t number, int32_t objectId, const std::string& xml);
    // Packs every dialog added with the table "dialogs.xml" and reads the table.
    void Install();
    // Loads the dialog and appends it to the root; null (a test failure) when it does not load.
    CGUIObject* Open(int32_t number);

    // A dialog whose root is a composite of the screen's size with that id around the children.
    static std::string Dialog(int32_t objectId, const std::string& children);
    // The plain object part of an element: geometry in pixels and id.
    static std::string Object(int32_t id, int32_t x, int32_t y, int32_t width, int32_t height);

    dialogc::Schema schema;

private:
    struct Entry {
        int32_t objectId;
        std::vector<uint8_t> bytes;
    };
    std::map<int32_t, Entry> dialogs_;
    std::vector<uint8_t> pack_; // the resource file handler reads it in place
};
