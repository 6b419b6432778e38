#pragma once

#include "ui/editor/StyledText.h"
#include "util/cMenuTarget.h"

#include <QTextEdit>

#include <optional>

namespace quobra {

// A multi-line text area that reads and writes its text as styled text (the selection, any
// range, the field's own style), and puts its selection and the selection's RTF form (the raw
// type "styl") on the clipboard for Cut and Copy. Styles are kept only while AllowStyledText
// (rich text) is on; otherwise everything is in the field's own style.
class StyledEditField : public QTextEdit, public cMenuTarget
{
    Q_OBJECT
public:
    explicit StyledEditField(QWidget* parent = nullptr);

    bool AllowStyledText() const { return acceptRichText(); }

    // The selection as styled text; none when nothing is selected.
    std::optional<StyledText> SelStyledText() const;
    // Replaces the selection with the runs, each in its style when styles are allowed, and
    // leaves the caret after them. None changes nothing.
    void SetSelStyledText(const std::optional<StyledText>& value);
    // length characters from start (the first character is 1), with their styles; none for a
    // length of 0 or less.
    std::optional<StyledText> StyledTextAtPos(qint64 start, qint64 length) const;
    // The whole text with its styles.
    StyledText WholeStyledText() const;
    // A run with no text in the field's own style.
    StyleRun DefaultStyleRun() const;

    // Edit > Cut and Edit > Copy: the selection and its "styl" form on the clipboard; Cut then
    // removes the selection. Answer true (carried out).
    virtual bool _EditCut_Action();
    bool _EditCopy_Action();

    // The clipboard's raw type of the styled form.
    static QString StyledMimeType() { return QStringLiteral("styl"); }

    bool HandlesMenuItem(const QString& name) const override;
    bool RunMenuHandler(const QString& name) override;

protected:
    // Puts the selection on the clipboard: its text and, always for Cut and for Copy when styles
    // are allowed, its RTF form.
    void PutSelectionOnClipboard(bool withStyles) const;
};

} // namespace quobra
