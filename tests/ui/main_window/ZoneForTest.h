#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

namespace quobra::test {

// The process's time zone set to zone until this goes; what it was is then put back.
class ZoneForTest
{
public:
    explicit ZoneForTest(const char* zone)
        : Had(qEnvironmentVariableIsSet("TZ"))
        , Old(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        ::tzset();
    }
    ~ZoneForTest()
    {
        if (Had)
            qputenv("TZ", Old);
        else
            qunsetenv("TZ");
        ::tzset();
    }
    ZoneForTest(const ZoneForTest&) = delete;
    ZoneForTest& operator=(const ZoneForTest&) = delete;

private:
    bool Had;
    QByteArray Old;
};

} // namespace quobra::test
