#pragma once
// Receiver output written by the tests: sentences with their checksums and recorded streams
// of fixes.
#include <cmath>
#include <cstdio>
#include <string>

inline std::string ChecksumHex(const std::string& body, bool lowerCase = false)
{
    unsigned sum = 0;
    for (const unsigned char c : body)
        sum ^= c;
    char hex[3];
    std::snprintf(hex, sizeof hex, lowerCase ? "%02x" : "%02X", sum);
    return hex;
}

// "$" body "*" checksum CR LF.
inline std::string Nmea(const std::string& body, bool lowerCase = false)
{
    return "$" + body + "*" + ChecksumHex(body, lowerCase) + "\r\n";
}

struct TestFix {
    double latitude = 48.1173;
    double longitude = 11.5167;
    double knots = 22.4;
    double course = 84.4;
    int time = 123519; // hhmmss
    int date = 230394; // ddmmyy
    int quality = 1;
    int satellites = 8;
    double hdop = 0.9;
    double altitude = 545.4;
};

// ddmm.mmmm (or dddmm.mmmm) and the hemisphere letter.
inline std::string NmeaCoordinate(double degrees, bool latitude)
{
    const double magnitude = std::fabs(degrees);
    const int whole = static_cast<int>(magnitude);
    char text[32];
    std::snprintf(text, sizeof text, latitude ? "%02d%07.4f,%c" : "%03d%07.4f,%c", whole, (magnitude - whole) * 60.0,
                  latitude ? (degrees < 0 ? 'S' : 'N') : (degrees < 0 ? 'W' : 'E'));
    return text;
}

inline std::string Rmc(const TestFix& f)
{
    char text[160];
    std::snprintf(text, sizeof text, "GPRMC,%06d,A,%s,%s,%.1f,%.1f,%06d,003.1,W", f.time,
                  NmeaCoordinate(f.latitude, true).c_str(), NmeaCoordinate(f.longitude, false).c_str(), f.knots,
                  f.course, f.date);
    return Nmea(text);
}

inline std::string Gga(const TestFix& f)
{
    char text[160];
    std::snprintf(text, sizeof text, "GPGGA,%06d,%s,%s,%d,%02d,%.1f,%.1f,M,46.9,M,,", f.time,
                  NmeaCoordinate(f.latitude, true).c_str(), NmeaCoordinate(f.longitude, false).c_str(), f.quality,
                  f.satellites, f.hdop, f.altitude);
    return Nmea(text);
}

inline std::string Vtg(double course, double kmh)
{
    char text[96];
    std::snprintf(text, sizeof text, "GPVTG,%.1f,T,,M,%.1f,N,%.1f,K", course, kmh / 1.852, kmh);
    return Nmea(text);
}

// Fix i of a drive northwards, one second apart.
inline TestFix DriveFix(int i)
{
    TestFix f;
    f.latitude = 48.0 + 0.001 * i;
    f.time = 120000 + (i / 60) * 100 + i % 60;
    return f;
}

// count fixes, each an RMC sentence followed by a GGA sentence.
inline std::string RecordedRmcGgaStream(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += Rmc(DriveFix(i)) + Gga(DriveFix(i));
    return text;
}
