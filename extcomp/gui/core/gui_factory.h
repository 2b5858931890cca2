#pragma once
// Builds dialogs and the objects inside them from records in the current stream. A record
// starts with a class id: negative ids are the framework's, the rest go to the user factory
// that the application installs. Interface thread only; no lock.
#include <cstdint>

#include "base/text_string.h"

class CGUIBehaviour;
class CGUICommand;
class CGUICompositeObject;
class CGUILayouter;
class CGUIObject;
class CGUIText;

class CGUIFactory {
public:
    enum ClassId : int32_t {
        kCheckBox = -10,
        kTextField = -13,
        kImage = -18,
        kImageButton = -19,
        kButton = -20,
        kCompositeObject = -21,
        kObject = -22,
        kImageCheckBox = -25,
        kInputField = -7,
        kCursor = -9,
        kImageRadioButton = -14,
        kRadioButton = -15,
        kRadioButtonGroup = -24,
        kMultiToggleButton = -23,
        kImageSlider = -16,
        kSlider = -17,
        kElementsButton = -8,
        kScrollBar = -2,
        kScrollableList = -3,
        kPulldownMenu = -11,
        kTitleBar = -4,
        kWindow = -5,
        kMessageBox = -6,
        kNumPad = -12,
        // The anchor layouter and the hotkeys behaviour.
        kFrameworkReference = -1,
    };

    CGUIFactory() = default;
    CGUIFactory(const CGUIFactory&) = delete;
    CGUIFactory& operator=(const CGUIFactory&) = delete;

    // An optional label text: a flag, then a text record.
    virtual CGUIText* LoadText();
    virtual ~CGUIFactory() = default;
    // A new object that has read its record, or null when the id is not this factory's.
    virtual CGUIObject* LoadControl(int32_t classId);
    virtual CGUILayouter* LoadLayouter(int32_t layouterId);
    virtual CGUIBehaviour* LoadBehaviour(int32_t behaviourId);
    // The framework has no commands.
    virtual CGUICommand* LoadCommand(int32_t commandId);
    // One object record: class id and data.
    virtual CGUIObject* LoadDialogFromStream();

    // The framework factory, created once.
    static bool CreateInstance();
    // Installs the given factory (a derived one) as the framework factory and takes it over;
    // refused, and the factory deleted, when one is installed already.
    static bool CreateInstance(CGUIFactory* factory);
    static void DeleteInstance();
    static CGUIFactory* GetInstance();
    // The application's factory for the ids the framework does not know; may be absent.
    // The factory takes ownership.
    static void SetUserFactory(CGUIFactory* factory);
    static CGUIFactory* GetUserFactory();
    static void DeleteUserFactory();

    // The root object of the dialog in the named file; the caller owns it.
    CGUIObject* LoadDialogFromFile(const CTextString& name);
    // Moves the children of the dialog in the file into the target.
    void LoadChildrenOfDialogFromFile(const CTextString& name, CGUICompositeObject* target);

    // Reference records: id 0 is none.
    CGUILayouter* LoadLayouterFromStream();
    CGUIBehaviour* LoadBehaviourFromStream();
    CGUICommand* LoadCommandFromStream();

    int32_t GetLastClassId() const { return m_lastClassId; }
    // The framework factory for the records' references; thrown when there is none.
    static CGUIFactory& Current();

    // A cut stream must not be taken for a whole one: throws a streaming exception of the
    // control-attributes kind when the current reader ran out of data.
    static void CheckEndOfData();
    // Reads a record's class version and refuses one above 1 (reported and thrown).
    static void ReadClassVersion(const char* className);

protected:
    // Built, then read at once from the current stream; deleted when its record fails.
    template <class T> static T* BuildAndRead()
    {
        T* made = new T();
        try {
            made->ReadFromStream();
        } catch (...) {
            delete made;
            throw;
        }
        return made;
    }

private:
    int32_t m_lastClassId = 0;
};
