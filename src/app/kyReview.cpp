/*
 * Holds the review prompt's stored values as globals, plus a flag telling whether start-up raised
 * the launch count in this run.
 */
#include "app/kyReview.h"

namespace quobra::kyReview {

qint64 LaunchCount = 0;
bool Reviewed = false;
QString Review_Title;
QString Review_Text;

namespace {
bool gLaunchCountRaised = false;
}

void RaiseLaunchCount()
{
    ++LaunchCount;
    gLaunchCountRaised = true;
}

bool LaunchCountRaised()
{
    return gLaunchCountRaised;
}

bool IsDue(qint64 launchCount, bool reviewed)
{
    if (reviewed)
        return false;
    // Counts 15, 25 and 50 are due, and so is 0, since 0 % 25 is 0.
    return launchCount == 15 || launchCount % 25 == 0;
}

void ResetForTesting()
{
    LaunchCount = 0;
    Reviewed = false;
    Review_Title.clear();
    Review_Text.clear();
    gLaunchCountRaised = false;
}

} // namespace quobra::kyReview
