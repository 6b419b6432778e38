#pragma once

namespace quobra {

// The application's version numbers, kept in this one place.
struct AppVersion
{
    enum Stage : int { Development = 0, Alpha = 1, Beta = 2, Final = 3 };

    int MajorVersion = 0;
    int MinorVersion = 0;
    int BugVersion = 0;
    int StageCode = Final;
    int NonReleaseVersion = 0;

    static constexpr AppVersion Current() { return AppVersion{1, 5, 4, Final, 17}; }
};

} // namespace quobra
