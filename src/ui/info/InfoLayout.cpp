#include "ui/info/InfoLayout.h"

#include "util/kyToolbox_Graphics.h"

#include <QFont>
#include <QFontMetrics>

#include <algorithm>

namespace quobra::InfoLayout {

namespace {

TextMeasure& Current()
{
    static TextMeasure measure;
    return measure;
}

int WholePoints(const QFont& font)
{
    return int(font.pointSizeF());
}

// The widest of the texts, never narrower than floor.
template <std::size_t N>
int Widest(int floor, const std::array<int, N>& widths)
{
    return std::max(floor, *std::max_element(widths.begin(), widths.end()));
}

// Offsets of the form below each separator, and of the sections' bottoms below their triangles.
constexpr int kTriangleBelowLine = 4;
constexpr int kGroupBelowLine = 3;
constexpr int kFieldBelowLine = 27;
constexpr int kClosedSection = 23;
constexpr int kOpenName = 86;
constexpr int kOpenOwnership = 112;
constexpr int kOpenPermissions = 180;

// A button centred between the bottom of the field above it and the line below it; a half pixel
// is dropped.
int Centred(int fieldTop, int fieldHeight, int below, int buttonHeight)
{
    const int bottom = fieldTop + fieldHeight;
    return int(bottom + (below - bottom - buttonHeight) / 2.0);
}

} // namespace

const TextMeasure& Measure()
{
    TextMeasure& measure = Current();
    if (!measure.Width)
        measure.Width = [](const QString& text, const QFont& font) {
            return kyToolbox::Graph_GetTextSizeinPixels(text, font.family(), WholePoints(font), font.bold());
        };
    if (!measure.LineHeight)
        // The distance from line to line as a label draws them: a text height rounded down
        // would leave the last of several lines cut off.
        measure.LineHeight = [](const QFont& font) { return QFontMetrics(font).lineSpacing(); };
    return measure;
}

void SetTextMeasure(TextMeasure measure)
{
    Current() = std::move(measure);
}

Columns ColumnsFor(const ColumnsInput& in)
{
    Columns c;
    auto button = [&in](int caption) {
        const int width = caption + 20;
        return Button {in.WindowWidth - width - 10, width};
    };
    c.GeneralCaptions = Widest(in.CaptionFloor, in.General) + 4;
    c.ValueLeft = c.GeneralCaptions + 5;
    c.ValueWidth = in.WindowWidth - c.ValueLeft - 10;
    c.OwnershipCaptions = Widest(in.CaptionFloor, in.Ownership) + 4;
    c.FieldLeft = c.OwnershipCaptions + 5;
    c.FieldWidth = in.WindowWidth - c.FieldLeft - 10;
    c.HeadWidth = Widest(in.HeadFloor, in.Heads);
    c.PermissionCaptions = Widest(in.CaptionFloor, in.PermissionRows) + 4;
    // The read column's middle lies one box to the right of the row captions' edge.
    c.HeadLeft[0] = int(c.PermissionCaptions - c.HeadWidth / 2.0 + in.BoxWidth);
    c.HeadLeft[1] = c.HeadLeft[0] + c.HeadWidth + 3;
    c.HeadLeft[2] = c.HeadLeft[1] + c.HeadWidth + 3;
    for (int k = 0; k < 3; ++k)
        c.BoxLeft[k] = int(c.HeadLeft[k] + (c.HeadWidth - in.BoxWidth) / 2.0);
    c.OctalLeft = c.BoxLeft[0];
    c.PermLeft = c.OctalLeft + in.OctalWidth + 8;
    for (int k = 0; k < 3; ++k)
        c.Buttons[k] = button(in.Buttons[k]);
    return c;
}

int LineStep(int lineHeight, int kindHeight)
{
    return lineHeight - (kindHeight - lineHeight);
}

int ExtraHeight(int textWidth, int width, int step)
{
    // A value with no room at all shows nothing more on further lines.
    if (width <= 0 || textWidth <= width)
        return 0;
    int extra = 0;
    qint64 covered = width;
    for (int n = 1; textWidth > covered; ++n) {
        covered += width;
        extra += step + n;
    }
    return extra;
}

Rows RowsFor(const RowsInput& in)
{
    const int step = LineStep(in.LineHeight, in.KindHeight);
    Rows r {in.WhereTop, in.WhereHeight, in.CreatedTop, in.ModifiedTop, in.ModifiedTop, in.ModifiedHeight};
    if (in.WhereWidth > 0 && in.WhereWidth < in.WhereText) {
        r.WhereTop += 1;
        r.WhereHeight += ExtraHeight(in.WhereText, in.WhereWidth, step);
        r.CreatedTop = r.WhereTop + r.WhereHeight + 3;
        r.ModifiedCaptionTop = r.CreatedTop + in.CreatedHeight + 3;
        r.ModifiedTop = r.ModifiedCaptionTop;
    }
    // A date on two lines (or too wide for one) takes one more line, never more.
    if (in.ModifiedWidth < in.ModifiedText || in.ModifiedBreak) {
        r.ModifiedTop += 1;
        r.ModifiedHeight += step;
    }
    return r;
}

Sections SectionsFor(const SectionsInput& in)
{
    Sections s;
    const auto& open = in.Open;
    s.Separator1 = open[0] ? in.ModifiedBottom + 5 : in.Triangle1Top + in.Triangle1Height + 5;
    s.Triangle2 = s.Separator1 + kTriangleBelowLine;
    s.NameGroup = s.Separator1 + kGroupBelowLine;
    s.FileName = s.Separator1 + kFieldBelowLine;
    // With several items the Ownership section takes the Name section's place.
    s.NameHeader = !in.Several;
    s.Separator2 = in.Several ? s.Separator1 : s.Triangle2 + (open[1] ? kOpenName : kClosedSection);

    const int s2 = s.Separator2;
    s.Triangle3 = s2 + kTriangleBelowLine;
    s.OwnershipGroup = s2 + kGroupBelowLine;
    s.OwnerLabel = s2 + 26;
    s.GroupLabel = s2 + 54;
    s.Owner = s2 + 25;
    s.Group = s2 + 53;
    s.Separator3 = s.Triangle3 + (open[2] ? kOpenOwnership : kClosedSection);

    const int s3 = s.Separator3;
    s.Triangle4 = s3 + kTriangleBelowLine;
    s.PermissionsGroup = s3 + kGroupBelowLine;
    s.Heads = s3 + 25;
    s.PermissionRows = {s3 + 46, s3 + 70, s3 + 95};
    s.UnixLabel = s3 + 121;
    s.Octal = s3 + 121;
    s.Perm = s3 + 122;
    s.WindowHeight = s.Triangle4 + (open[3] ? kOpenPermissions : kClosedSection);

    s.Buttons[0] = Centred(s.FileName, in.FileNameHeight, s.Separator2, in.ButtonHeight);
    s.Buttons[1] = Centred(s.Group, in.GroupHeight, s.Separator3, in.ButtonHeight);
    s.Buttons[2] = Centred(s.Octal, in.OctalHeight, s.WindowHeight, in.ButtonHeight);
    s.Body = {open[0], !in.Several && open[1], open[2], open[3]};
    return s;
}

} // namespace quobra::InfoLayout
