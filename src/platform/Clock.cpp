#include "platform/Clock.h"

#include <QElapsedTimer>

namespace quobra {

namespace {

std::function<qint64()>& TicksSource()
{
    static std::function<qint64()> source;
    return source;
}

qint64 RealTicks()
{
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer.elapsed() * 60 / 1000;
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

void SetNowSource(std::function<Date()> source)
{
    DateNowSource() = std::move(source);
}

} // namespace quobra
