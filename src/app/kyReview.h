#pragma once

#include <QString>

// The review prompt's values that the preferences file keeps.
namespace quobra::kyReview {

// Number of launches.
extern qint64 LaunchCount;
// Whether the user has given a review.
extern bool Reviewed;
// Drafts of the user's review.
extern QString Review_Title;
extern QString Review_Text;

// Start-up's one raise of the launch count. Later reads of the preferences file in the same run
// keep the raised count instead of the file's.
void RaiseLaunchCount();
bool LaunchCountRaised();

// Whether a start with this launch count asks for a review: the 15th start and every 25th
// (a count that is a multiple of 25, zero and negative multiples included), until a review
// has been accepted.
bool IsDue(qint64 launchCount, bool reviewed);

// Back to the values of a fresh start. For tests only.
void ResetForTesting();

} // namespace quobra::kyReview
