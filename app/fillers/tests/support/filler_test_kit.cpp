/*
 * Surrounds navigation management's test application with what a filler needs. The constructor
 * saves the global scale factors, sets the test's own and installs the two filler services; the
 * destructor takes both services out and puts the factors back. The feeder is separate: it plays a
 * search worker on a second thread.
 */
#include "app/fillers/tests/support/filler_test_kit.h"

#include "app/config_reader.h"
#include "base/service_slot.h"
#include "extcomp/gui/core/gui.h"

// The globals are copied into scale_ before the body overwrites them, so the destructor can
// restore them for the next test.
FillerTestKit::FillerTestKit(FillerTestKitOptions options)
    : nav(std::move(options.nav)), scale_{ScaleX, ScaleY, ImageScaleX, ImageScaleY}
{
    ScaleX = ImageScaleX = options.scaleX;
    ScaleY = ImageScaleY = options.scaleY;
    // The frame's answer of filler targets stays navigation management's recorder (its
    // fillerTargets); CFillerInterfaceFrame is tested on its own.
    ServiceSlot<IFillerPersistence>::InstallObject(std::make_shared<CFillerPersistence>());
    ServiceSlot<ISearchCommandQueue>::InstallObject(std::make_shared<CFillerCommandQueue>());
}

FillerTestKit::~FillerTestKit()
{
    ServiceSlot<ISearchCommandQueue>::Clear();
    ServiceSlot<IFillerPersistence>::Clear();
    ScaleX = scale_[0];
    ScaleY = scale_[1];
    ImageScaleX = scale_[2];
    ImageScaleY = scale_[3];
}

CGUIObject* FillerTestKit::Object(int32_t id) const
{
    return id != 0 ? Root()->GetObjectByID(id) : nullptr;
}

TestObject* FillerTestKit::AddObject(int32_t id, CGUICompositeObject* parent)
{
    return new TestObject(0, 0, Px(10), Px(10), parent ? parent : Root(), id);
}

CGUICompositeObject* FillerTestKit::AddComposite(int32_t id, CGUICompositeObject* parent)
{
    return new CGUICompositeObject(0, 0, Px(100), Px(100), parent ? parent : Root(), id);
}

void FillerTestKit::PostOnce(CGUICommand* command)
{
    Handler().AddCommand(command);
    Handler().RemoveCommand(command);
}

FormatterFeeder::FormatterFeeder(CNavFormatter& formatter, std::vector<uint32_t> handles)
    : thread_([&formatter, handles = std::move(handles)] {
          // Only the first handle carries the flag: {5, 7} arrives as (true, 5), (false, 7),
          // (false, 0).
          for (size_t i = 0; i < handles.size(); ++i)
              formatter.OnResultHandle(i == 0, handles[i]);
          // With no handles the closing 0 is itself the first entry, so its flag is true.
          formatter.OnResultHandle(handles.empty(), 0);
      })
{}

void FormatterFeeder::Join()
{
    // A joined thread is no longer joinable, so an explicit Join followed by the destructor's does
    // nothing the second time.
    if (thread_.joinable())
        thread_.join();
}
