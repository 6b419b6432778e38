#include "platform/Clock.h"

#include <QElapsedTimer>

namespace quobra {

namespace {

std::function<qint64()>& TicksSource()
{
    static std::function<qint64()> source;
    return source;
}

qint64 RealMilliseconds()
{
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer.elapsed();
}

qint64 RealTicks()
{
    return RealMilliseconds() * 60 / 1000;
}

std::function<qint64()>& SteadySource()
{
    static std::function<qint64()> source;
    return source;
}

} // namespace

std::function<Date()>& DateNowSource()
{
    static std::function<Date()> source;
    return source;
}

qint64 Ticks()
{
    const auto& source = TicksSource();
    return source ? source() : RealTicks();
}

void SetTicksSource(std::function<qint64()> source)
{
    TicksSource() = std::move(source);
}

qint64 SteadyMilliseconds()
{
    const auto& source = SteadySource();
    return source ? source() : RealMilliseconds();
}

void SetSteadyMillisecondsSource(std::function<qint64()> source)
{
    SteadySource() = std::move(source);
}

void SetNowSource(std::function<Date()> source)
{
    DateNowSource() = std::move(source);
}

} // namespace quobra
