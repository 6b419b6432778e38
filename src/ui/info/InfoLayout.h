#pragma once

#include <QString>

#include <array>
#include <functional>

class QFont;

// Where the Get Info window's controls go, as numbers from measured texts: the columns fitted to
// the captions, the rows that grow with long texts, and the sections stacked under each other.
// All in pixels from the top left of the window's content.
namespace quobra::InfoLayout {

// ---- Measuring texts (replaceable, so the numbers can be fixed)

struct TextMeasure
{
    // The width of text drawn in font, fraction dropped.
    std::function<int(const QString& text, const QFont& font)> Width;
    // The height of one line in font, as lines follow each other.
    std::function<int(const QFont& font)> LineHeight;
};
// The measure in use; by default widths come from the shared text-size helper (the font's family
// at its size in whole points) and line heights from the font's line spacing.
const TextMeasure& Measure();
// An empty member keeps the default one.
void SetTextMeasure(TextMeasure measure);

// ---- Columns

struct Button
{
    int Left = 0;
    int Width = 0;
};

struct ColumnsInput
{
    int WindowWidth = 270;
    // The narrowest caption column (the Kind caption's width in the form).
    int CaptionFloor = 61;
    // The narrowest column head (the Read head's width in the form).
    int HeadFloor = 51;
    int BoxWidth = 20;
    int OctalWidth = 30;
    // Widths of the texts: the General captions (Kind, Size, Location, Created, Modified), the
    // owner and group captions, the Read, Write and Execute heads, the permission rows' captions
    // (Owner, Group, Others, Unix) and the three Apply buttons' captions (rename, ownership,
    // permissions).
    std::array<int, 5> General {};
    std::array<int, 2> Ownership {};
    std::array<int, 3> Heads {};
    std::array<int, 4> PermissionRows {};
    std::array<int, 3> Buttons {};
};

struct Columns
{
    // The General captions' width; the values' left edge and width.
    int GeneralCaptions = 0;
    int ValueLeft = 0;
    int ValueWidth = 0;
    // The owner and group captions' width; their fields' left edge and width.
    int OwnershipCaptions = 0;
    int FieldLeft = 0;
    int FieldWidth = 0;
    // The permission heads' width and left edges; the box columns' left edges.
    int HeadWidth = 0;
    std::array<int, 3> HeadLeft {};
    std::array<int, 3> BoxLeft {};
    int PermissionCaptions = 0;
    int OctalLeft = 0;
    int PermLeft = 0;
    // The rename, ownership and permissions buttons, each at the right margin.
    std::array<Button, 3> Buttons {};
};

Columns ColumnsFor(const ColumnsInput& in);

// ---- The General rows that grow

struct RowsInput
{
    // One line's height in the Kind value's font, and that label's height.
    int LineHeight = 0;
    int KindHeight = 16;
    // The location value: its text's width, its width, top and height.
    int WhereText = 0;
    int WhereWidth = 196;
    int WhereTop = 111;
    int WhereHeight = 16;
    int CreatedTop = 130;
    int CreatedHeight = 16;
    // The modification value: its text's width, whether it holds a line break, its width, top
    // and height.
    int ModifiedText = 0;
    bool ModifiedBreak = false;
    int ModifiedWidth = 196;
    int ModifiedTop = 150;
    int ModifiedHeight = 16;
};

struct Rows
{
    int WhereTop = 0;
    int WhereHeight = 0;
    // The Created row (caption and value).
    int CreatedTop = 0;
    // The Modified caption, and the value (which may grow on its own).
    int ModifiedCaptionTop = 0;
    int ModifiedTop = 0;
    int ModifiedHeight = 0;
};

// The line step of the growing rows: twice a line's height less the Kind value's height.
int LineStep(int lineHeight, int kindHeight);
// The extra height of a text that needs more lines than one of width: each line added after
// the first adds the step and its own number.
int ExtraHeight(int textWidth, int width, int step);
Rows RowsFor(const RowsInput& in);

// ---- The sections, stacked

struct SectionsInput
{
    // The triangles: open (true) or closed, General, Name, Ownership, Permissions.
    std::array<bool, 4> Open {true, true, true, true};
    // Several items: the Name section is left out.
    bool Several = false;
    // The General triangle's top and height; the modification value's bottom edge.
    int Triangle1Top = 51;
    int Triangle1Height = 18;
    int ModifiedBottom = 166;
    // The heights of the name, group and octal fields and of the three buttons.
    int FileNameHeight = 22;
    int GroupHeight = 22;
    int OctalHeight = 22;
    int ButtonHeight = 18;
};

struct Sections
{
    int Separator1 = 0;
    int Triangle2 = 0;
    int NameGroup = 0;
    int FileName = 0;
    int Separator2 = 0;
    int Triangle3 = 0;
    int OwnershipGroup = 0;
    int OwnerLabel = 0;
    int GroupLabel = 0;
    int Owner = 0;
    int Group = 0;
    int Separator3 = 0;
    int Triangle4 = 0;
    int PermissionsGroup = 0;
    int Heads = 0;
    // The owner, group and others rows: captions and boxes.
    std::array<int, 3> PermissionRows {};
    int UnixLabel = 0;
    int Octal = 0;
    int Perm = 0;
    int WindowHeight = 0;
    // The Apply buttons (rename, ownership, permissions); each contents box stands level with
    // its button, as tall as it.
    std::array<int, 3> Buttons {};
    // What shows: the Name section's header row, and each section's body.
    bool NameHeader = true;
    std::array<bool, 4> Body {};
};

Sections SectionsFor(const SectionsInput& in);

} // namespace quobra::InfoLayout
