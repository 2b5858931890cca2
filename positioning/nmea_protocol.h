#pragma once
// The parser as the sensors and the positioning system hold it: every parser operation
// under one lock, and the raw-data log of every received chunk.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/listener_list.h"
#include "base/ref_cnt_ptr.h"
#include "positioning/nmea_parser.h"
#include "routing/position_info.h"

namespace plat {
class File;
}

class NmeaProtocol {
public:
    NmeaProtocol();
    virtual ~NmeaProtocol();
    NmeaProtocol(const NmeaProtocol&) = delete;
    NmeaProtocol& operator=(const NmeaProtocol&) = delete;

    // Configures the parser from the INI section and clears its counters and receive buffer.
    virtual void SetFormat(const std::wstring& path, const std::wstring& section);
    virtual void ApplyConfig(const ParserConfig& config);
    // Writes the position as the sentences of every input; nothing in the IFOS dialect.
    virtual void FormatSentences(const GpsData& position, std::wstring& out);

    void SetParser(const six::RefCntPtr<NmeaParser>& parser);
    six::RefCntPtr<NmeaParser> GetParser();
    void Reset();
    void Feed(const uint8_t* bytes, size_t count);
    bool IsComplete();
    void BuildPositionFromFields(GpsData& out);

    // Device path; an open log is closed first. False when the file cannot be made.
    bool StartRawLog(const std::wstring& path);
    void StopRawLog();
    void WriteRawLog(const uint8_t* bytes, size_t count);

private:
    CountedMutex logLock_;
    std::unique_ptr<plat::File> log_; // guarded by logLock_
    CountedMutex parserLock_;
    six::RefCntPtr<NmeaParser> parser_; // guarded by parserLock_
};

// Feeds the same bytes to several candidate parsers and picks the first whose fix completes.
class NmeaFormatDetector {
public:
    virtual ~NmeaFormatDetector() = default;
    // True when a candidate completed a fix with these bytes.
    virtual bool Feed(const uint8_t* bytes, size_t count);
    // From the "ParserFormat<n>" keys of "Default Sensor Gps Parser"; the built-in GGA/VTG
    // and RMC/GGA candidates when "ParserFormat1" is empty. False for a single named format.
    virtual bool Configure(const std::wstring& path);
    // The selected candidate's parser (empty when none was selected); always true.
    virtual bool GetResult(six::RefCntPtr<NmeaParser>& out);

    // The built-in candidates, numbered from 0.
    void AddBuiltInCandidates();
    size_t CandidateCount() const { return candidates_.size(); }
    int32_t SelectedIndex() const { return selected_; }

private:
    struct Candidate {
        six::RefCntPtr<NmeaParser> parser;
        int32_t index = 0;
        bool preferred = false;
    };
    std::vector<Candidate> candidates_;
    int32_t selected_ = -1;
    bool preferenceActive_ = false;
};

// The two built-in sentence formats: 0 GGA then VTG (speed in km/h, no date), 1 RMC then GGA
// (speed in knots scaled to km/h, with the date).
void ConfigureBuiltInFormat(NmeaParser& parser, int32_t which);
