#include "extcomp/gui/core/gui_factory.h"

#include <exception>

#include "base/file_base.h"
#include "extcomp/gui/core/gui_anchor_layouter.h"
#include "extcomp/gui/core/gui_behaviour.h"
#include "extcomp/gui/core/gui_button.h"
#include "extcomp/gui/core/gui_check_box.h"
#include "extcomp/gui/core/gui_hotkeys_behaviour.h"
#include "extcomp/gui/core/gui_image.h"
#include "extcomp/gui/core/gui_image_button.h"
#include "extcomp/gui/core/gui_command.h"
#include "extcomp/gui/core/gui_composite_object.h"
#include "extcomp/gui/core/gui_layouter.h"
#include "extcomp/gui/core/gui_object.h"
#include "extcomp/gui/core/gui_resource_file_handler.h"
#include "extcomp/gui/core/gui_stream_reader.h"
#include "extcomp/gui/core/gui_streaming_exception.h"
#include "extcomp/gui/core/gui_text.h"
#include "extcomp/gui/core/gui_text_field.h"
#include "extcomp/gui/core/gui_trace.h"
#include "extcomp/gui/core/gui_input_field.h"
#include "extcomp/gui/core/gui_radio_button.h"
#include "extcomp/gui/core/gui_multi_toggle_button.h"
#include "extcomp/gui/core/gui_slider.h"
#include "extcomp/gui/core/gui_elements_button.h"
#include "extcomp/gui/core/gui_pulldown_menu.h"
#include "extcomp/gui/core/gui_scroll_bar.h"
#include "extcomp/gui/core/gui_scrollable_list.h"
#include "extcomp/gui/core/gui_window.h"
#include "extcomp/gui/core/gui_num_pad.h"

namespace {

CGUIFactory* s_instance = nullptr;
CGUIFactory* s_userFactory = nullptr;

CGUIException Report(const CTextString& text)
{
    return CGUITrace::ReportError("ERROR: ", text);
}

CGUIObject* Construct(int32_t classId)
{
    switch (classId) {
    case CGUIFactory::kButton:
        return new CGUIButton();
    case CGUIFactory::kCompositeObject:
        return new CGUICompositeObject(0, 0, 0, 0, nullptr, 0);
    case CGUIFactory::kObject:
        return new CGUIObject();
    case CGUIFactory::kCheckBox:
        return new CGUICheckBox();
    case CGUIFactory::kTextField:
        return new CGUITextField();
    case CGUIFactory::kImage:
        return new CGUIImage();
    case CGUIFactory::kImageButton:
        return new CGUIImageButton();
    case CGUIFactory::kImageCheckBox:
        return new CGUIImageCheckBox();
    case CGUIFactory::kInputField:
        return new CGUIInputField();
    case CGUIFactory::kCursor:
        return new CGUICursor();
    case CGUIFactory::kImageRadioButton:
        return new CGUIImageRadioButton();
    case CGUIFactory::kRadioButton:
        return new CGUIRadioButton();
    case CGUIFactory::kRadioButtonGroup:
        return new CGUIRadioButtonGroup();
    case CGUIFactory::kMultiToggleButton:
        return new CGUIMultiToggleButton();
    case CGUIFactory::kImageSlider:
        return new CGUIImageSlider();
    case CGUIFactory::kSlider:
        return new CGUISlider();
    case CGUIFactory::kElementsButton:
        return new CGUIElementsButton();
    case CGUIFactory::kScrollBar:
        return new CGUIScrollBar();
    case CGUIFactory::kScrollableList:
        return new CGUIScrollableList();
    case CGUIFactory::kPulldownMenu:
        return new CGUIPulldownMenu();
    case CGUIFactory::kTitleBar:
        return new CGUITitleBar();
    case CGUIFactory::kWindow:
        return new CGUIWindow();
    case CGUIFactory::kMessageBox:
        return new CGUIMessageBox();
    case CGUIFactory::kNumPad:
        return new CGUINumPad();
    default:
        return nullptr;
    }
}

} // namespace

bool CGUIFactory::CreateInstance()
{
    if (s_instance)
        return false;
    s_instance = new CGUIFactory();
    return true;
}

bool CGUIFactory::CreateInstance(CGUIFactory* factory)
{
    if (!factory)
        return false;
    if (s_instance) {
        if (factory != s_instance)
            delete factory;
        return false;
    }
    s_instance = factory;
    return true;
}

void CGUIFactory::DeleteInstance()
{
    delete s_instance;
    s_instance = nullptr;
}

CGUIFactory* CGUIFactory::GetInstance()
{
    return s_instance;
}

void CGUIFactory::SetUserFactory(CGUIFactory* factory)
{
    if (s_userFactory == factory)
        return;
    delete s_userFactory;
    s_userFactory = factory;
}

CGUIFactory* CGUIFactory::GetUserFactory()
{
    return s_userFactory;
}

void CGUIFactory::DeleteUserFactory()
{
    delete s_userFactory;
    s_userFactory = nullptr;
}

void CGUIFactory::CheckEndOfData()
{
    if (!CurrentStreamReader || !CurrentStreamReader->IsEndOfData())
        return;
    CGUIStreamingException error;
    error.SetKind(CGUIStreamingException::kControlAttributes);
    error.SetLineNumber(CurrentStreamReader->GetLineNumber());
    throw error;
}

void CGUIFactory::ReadClassVersion(const char* className)
{
    const int32_t version = CurrentStreamReader->ReadInt("ClassVersion");
    if (version > 1)
        throw Report(CTextString(className) +
                     "::ReadFromStream: Incompatible class version! Current version is 1"
                     ", read version is " +
                     CTextString(version) + ".\n");
}

CGUIText* CGUIFactory::LoadText()
{
    CGUIStreamReader* reader = CurrentStreamReader;
    reader->SkipTag("Text");
    const int32_t flag = reader->ReadInt("TextFlag");
    CGUIText* text = nullptr;
    if (flag != 0) {
        text = new CGUIText(nullptr, 0);
        try {
            text->ReadFromStream();
        } catch (...) {
            delete text;
            throw;
        }
    }
    reader->SkipTag("/Text");
    return text;
}

CGUIObject* CGUIFactory::LoadControl(int32_t classId)
{
    CGUIObject* object = nullptr;
    try {
        object = Construct(classId);
    } catch (...) {
        throw Report("CGUIFactory::LoadControl: Can not construct control. ControlID " + CTextString(classId) +
                     ". ID is valid, but default constructor failed.\n");
    }
    if (!object)
        return nullptr;
    try {
        static_cast<CGUIEventReceiver*>(object)->ReadFromStream();
        CheckEndOfData();
    } catch (CGUIStreamingException& error) {
        delete object;
        error.SetControlId(classId);
        throw;
    } catch (...) {
        delete object;
        // A record cut short fails on whatever its values made of it; the cut is the cause,
        // and the streaming form keeps the file name and the id.
        if (CurrentStreamReader->IsEndOfData()) {
            CGUIStreamingException error;
            error.SetKind(CGUIStreamingException::kControlAttributes);
            error.SetLineNumber(CurrentStreamReader->GetLineNumber());
            error.SetControlId(classId);
            throw error;
        }
        throw Report("CGUIFactory::LoadControl: Exception while reading attributes of control with ID " +
                     CTextString(classId) + ".\n");
    }
    return object;
}

// Built without an object: the object binds what it reads.
CGUILayouter* CGUIFactory::LoadLayouter(int32_t layouterId)
{
    return layouterId == kFrameworkReference ? BuildAndRead<CGUIAnchorLayouter>() : nullptr;
}

CGUIBehaviour* CGUIFactory::LoadBehaviour(int32_t behaviourId)
{
    return behaviourId == kFrameworkReference ? BuildAndRead<CGUIHotkeysBehaviour>() : nullptr;
}

CGUICommand* CGUIFactory::LoadCommand(int32_t)
{
    return nullptr;
}

CGUIObject* CGUIFactory::LoadDialogFromStream()
{
    CGUIStreamReader* reader = CurrentStreamReader;
    CGUIObject* object = nullptr;
    try {
        reader->SkipTag("Control");
        m_lastClassId = reader->ReadInt("ClassID");
        CheckEndOfData();
        const int32_t id = m_lastClassId;
        object = LoadControl(id);
        if (!object) {
            try {
                if (!s_userFactory)
                    throw Report("CGUIFactory::LoadDialogFromStream: Cannot construct object that is associated with "
                                 "control ID " +
                                 CTextString(id) + ". Unknown ID.\n");
                object = s_userFactory->LoadControl(id);
            } catch (CGUIStreamingException& error) {
                error.SetControlId(id);
                throw;
            } catch (...) {
                throw Report("CGUIFactory::LoadDialogFromStream(): User factory failed to stream control. ControlID " +
                             CTextString(id) + ". LoadControl() of user factory failed.\n");
            }
            try {
                CheckEndOfData();
            } catch (CGUIStreamingException& error) {
                error.SetControlId(id);
                throw;
            }
        }
        reader->SkipTag("/Control");
    } catch (CGUIStreamingException&) {
        delete object;
        throw;
    } catch (...) {
        delete object;
        throw Report("CGUIFactory::LoadDialogFromStream: Could not load dialog from streaming file.\n");
    }
    return object;
}

CGUIObject* CGUIFactory::LoadDialogFromFile(const CTextString& name)
{
    CGUIResourceFileHandler* handler = CGUIResourceFileHandler::GetInstance();
    CFileBase* file = handler ? handler->Open(name) : nullptr;
    if (!file)
        throw Report("CGUIFactory::LoadDialogFromFile: Could not open file '" + name + "'.\n");
    CGUIStreamReader* reader = CurrentStreamReader;
    auto release = [&] {
        reader->DetachFile();
        handler->Close(file);
    };
    reader->AttachFile(file);
    reader->SkipTag("Dialog");
    const int32_t version = reader->ReadInt("FileVersion");
    if (version != 1) {
        release();
        throw Report("CGUIFactory::LoadDialogFromFile: Invalid file version " + CTextString(version) + ".\n");
    }
    CGUIObject* root = nullptr;
    try {
        root = LoadDialogFromStream();
    } catch (CGUIStreamingException& error) {
        release();
        error.SetFileName(name);
        CTextString text;
        error.GetMessage(text);
        throw Report(text);
    } catch (...) {
        release();
        throw Report("CGUIFactory::LoadDialogFromFile: LoadDialogFromStream: Failed while processing file '" + name +
                     "'.\n");
    }
    reader->DetachFile();
    file->Rewind();
    handler->Close(file);
    return root;
}

void CGUIFactory::LoadChildrenOfDialogFromFile(const CTextString& name, CGUICompositeObject* target)
{
    CGUIObject* root = LoadDialogFromFile(name);
    if (!root || !root->IsComposite()) {
        delete root;
        throw Report("CGUIFactory::LoadChildrenOfDialogFromFile: The container is not a composite object.\n");
    }
    auto* composite = static_cast<CGUICompositeObject*>(root);
    while (CGUIObject* child = composite->GetObjectByIndex(0))
        target->AddObject(child);
    delete root;
}

// One pattern for the three references: id 0 is none; an id nobody knows is reported only.
template <typename T, typename Load, typename Failed>
static T* LoadReference(CGUIFactory& self, const char* tag, Load load, const char* invalidText, Failed failedText)
{
    CGUIStreamReader* reader = CurrentStreamReader;
    int32_t id = 0;
    try {
        reader->SkipTag(tag);
        id = reader->ReadInt("ID");
        T* result = nullptr;
        if (id != 0) {
            result = load(self, id);
            if (!result) {
                if (s_userFactory)
                    result = load(*s_userFactory, id);
                else
                    Report(invalidText + CTextString(id) + ". There is no user factory.\n");
            }
        }
        reader->SkipTag(tag);
        return result;
    } catch (CGUIStreamingException&) {
        throw;
    } catch (...) {
        throw Report(failedText(id));
    }
}

CGUILayouter* CGUIFactory::LoadLayouterFromStream()
{
    return LoadReference<CGUILayouter>(
        *this, "Layouter", [](CGUIFactory& f, int32_t id) { return f.LoadLayouter(id); },
        "CGUIFactory::LoadLayouterFromStream: Invalid layouter ID ",
        [](int32_t) {
            return CTextString("CGUIFactory::LoadLayouterFromStream: Could not load layouter from streaming file.\n");
        });
}

CGUIBehaviour* CGUIFactory::LoadBehaviourFromStream()
{
    return LoadReference<CGUIBehaviour>(
        *this, "Behaviour", [](CGUIFactory& f, int32_t id) { return f.LoadBehaviour(id); },
        "CGUIFactory::LoadBehaviourFromStream: Invalid behaviour ID ",
        [](int32_t) {
            return CTextString("CGUIFactory::LoadBehaviourFromStream: Could not load behaviour from streaming file.\n");
        });
}

CGUICommand* CGUIFactory::LoadCommandFromStream()
{
    return LoadReference<CGUICommand>(
        *this, "Command", [](CGUIFactory& f, int32_t id) { return f.LoadCommand(id); },
        "CGUIFactory::LoadCommandFromStream: Invalid command ID ",
        [](int32_t id) {
            return "CGUIFactory::LoadCommandFromStream: Could not load command with ID (" + CTextString(id) +
                   ") from streaming file.\n";
        });
}

CGUIFactory& CGUIFactory::Current()
{
    if (!s_instance)
        throw Report("CGUIFactory: No factory to read references with.\n");
    return *s_instance;
}
