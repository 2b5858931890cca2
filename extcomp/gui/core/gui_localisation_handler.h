#pragma once
// The language texts of the interface, addressed by text id 0 to 858 (0 is the empty text),
// loaded from one language file: a three-byte UTF-8 signature, then one line per text id from
// 1 on, LF or CR LF ended; "\n" inside a line stands for a line feed. Texts showing an id
// observe the handler and fetch their texts again after every load. Interface thread only.
#include <cstdint>
#include <memory>

#include "base/text_string.h"
#include "extcomp/gui/core/gui_subject.h"

class CGUILocalisationHandler : public CGUISubject {
public:
    static constexpr int32_t kTextCount = 859;

    // The single handler; CreateInstance does nothing when it exists.
    static void CreateInstance();
    static void DeleteInstance();
    static CGUILocalisationHandler* GetInstance();

    CGUILocalisationHandler() = default;
    ~CGUILocalisationHandler() override;

    // Replaces every text from the named resource file and notifies the observers. A file
    // that cannot be opened or read whole is reported and thrown, and the texts loaded
    // before stay: texts keep references to them.
    void LoadLocalisationFile(const CTextString& name);
    // The handler's own text of the id, valid until the next successful load. Throws before
    // the first successful load and for an id outside 0 to 858.
    const CTextString& GetText(int32_t id) const;

private:
    std::unique_ptr<CTextString[]> m_texts; // none before the first successful load
};
