/*
 * Constants that name the component to its hosts. Registration writes all of them except the
 * DispId values to its file, and the class factory compares a requested identifier with ClassId.
 */
#pragma once

// The component's fixed identity. These values never change between releases.
namespace morvane::identity {

inline constexpr const char *TypeLibraryName = "MORV";
inline constexpr int TypeLibraryMajor = 1;
inline constexpr int TypeLibraryMinor = 0;
inline constexpr int TypeLibraryLocale = 0x409;
inline constexpr const char *HelpString = "Kiv's Morvane 97.1";
inline constexpr const char *HelpFile = "Morv.hlp";
inline constexpr const char *ClassName = "KivRun";
inline constexpr const char *InterfaceName = "_KivRun";

// The three identifiers differ only in the last digit of their first group: 1, 2 and 3.
inline constexpr const char *TypeLibraryId = "{6D0F3A41-8C2E-4B7A-9E15-2F4C7D9B1A01}";
inline constexpr const char *ClassId = "{6D0F3A42-8C2E-4B7A-9E15-2F4C7D9B1A01}";
inline constexpr const char *InterfaceId = "{6D0F3A43-8C2E-4B7A-9E15-2F4C7D9B1A01}";

inline constexpr int DispIdMain = 0x6003001C;
inline constexpr int DispIdShow = 0x60030020;
inline constexpr int DispIdKivRead = 0x60030024;

} // namespace morvane::identity
