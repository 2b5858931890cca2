#pragma once
// The device registry's local-machine values, kept in one small text file under the device
// root ("\Registry.txt", UTF-8): "[key path]" lines open a key, "name=value" lines under it
// hold its string values. Keys and names match without regard to case, as on the device.
#include <string>

namespace plat {

// The file that holds the values (a device path).
std::wstring RegistryFilePath();

// False when the file, the key or the value is missing; out is then left alone.
bool RegReadString(const std::wstring& key, const std::wstring& name, std::wstring& out);
// Creates the key and the value as needed; the file is replaced whole, so a failed write
// leaves the previous one.
bool RegWriteString(const std::wstring& key, const std::wstring& name, const std::wstring& value);

} // namespace plat
