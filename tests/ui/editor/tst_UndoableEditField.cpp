// The plain-text page's field on its own, offscreen: the undo records that key scripts make
// (typing and deletion runs, Return, Tab, Paste, Cut, Clear, Undo and the Undo of that Undo),
// what Cut and Copy put on the clipboard, style data that cannot be read, the drop watcher, and
// the plain-text page's new line ends, the usual one, in a table and against a random model.
#include "ui/editor/DropTextTimer.h"
#include "ui/editor/PlainTextLines.h"
#include "ui/editor/UndoableEditField.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QRandomGenerator>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>

using namespace quobra;

namespace {

QString Shown(const UndoContents& contents)
{
    if (std::holds_alternative<std::monostate>(contents))
        return QStringLiteral("~");
    QString text = ContentsText(contents);
    text.replace(QLatin1Char('\r'), QStringLiteral("\\r")).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return QLatin1Char('[') + text + QLatin1Char(']');
}

// "menu pos old>new" for a change, "menu old->new/length" for a move.
QString Shown(const UndoableAction& action)
{
    if (const auto* change = dynamic_cast<const ChangeAction*>(&action))
        return QStringLiteral("%1 %2 %3>%4").arg(action.menuText).arg(change->pos).arg(Shown(change->oldContents),
                                                                                         Shown(change->newContents));
    if (const auto* move = dynamic_cast<const MoveAction*>(&action))
        return QStringLiteral("%1 %2->%3/%4").arg(action.menuText).arg(move->oldPos).arg(move->newPos).arg(move->length);
    return action.ClassName();
}

void Select(QTextEdit* field, int start, int end)
{
    QTextCursor cursor(field->document());
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    field->setTextCursor(cursor);
}

QString Escaped(QString text)
{
    return text.replace(QLatin1Char('\r'), QStringLiteral("\\r")).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
}

QStringList Blocks(const QTextDocument& document)
{
    QStringList lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        lines << block.text();
    return lines;
}

// The text the plain-text page writes, read back as the editor opens a file: its lines.
QStringList ReadBack(const QTextEdit& field)
{
    QTextEdit reopened;
    PlainTextLines::Show(reopened, PlainTextLines::Text(*field.document()));
    return Blocks(*reopened.document());
}

// A text as lines and line ends, "" for a line end made since it was read.
struct LinesModel
{
    QStringList Lines {QString()};
    QStringList Ends;
    QString Usual = QStringLiteral("\n");

    static LinesModel Read(const QString& text)
    {
        LinesModel model;
        model.Replace(0, 0, text);
        model.Ends.clear();
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text.at(i) == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) {
                model.Ends << QStringLiteral("\r\n");
                ++i;
            } else if (text.at(i) == QLatin1Char('\r') || text.at(i) == QLatin1Char('\n')) {
                model.Ends << QString(text.at(i));
            }
        }
        if (!model.Ends.isEmpty())
            model.Usual = model.Ends.first();
        return model;
    }

    qsizetype Size() const { return Lines.join(QLatin1Char('\n')).size(); }

    std::pair<int, qsizetype> At(qsizetype position) const
    {
        int line = 0;
        while (position > Lines.at(line).size()) {
            position -= Lines.at(line).size() + 1;
            ++line;
        }
        return {line, position};
    }

    // The characters from..to (each line end one character) replaced by text, whose line ends
    // are new ones.
    void Replace(qsizetype from, qsizetype to, const QString& text)
    {
        const auto [first, head] = At(from);
        const auto [last, tail] = At(to);
        QStringList pieces(QString {});
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text.at(i) == QLatin1Char('\r') || text.at(i) == QLatin1Char('\n')) {
                if (text.at(i) == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                    ++i;
                pieces << QString();
            } else {
                pieces.last() += text.at(i);
            }
        }
        pieces.first().prepend(Lines.at(first).left(head));
        pieces.last().append(Lines.at(last).mid(tail));
        const QString lastEnd = last < Ends.size() ? Ends.at(last) : QString();
        QStringList ends(pieces.size() - 1, QString());
        if (last < Ends.size())
            ends << lastEnd;
        Lines.remove(first, last - first + 1);
        Ends.remove(first, std::min<qsizetype>(last + 1, Ends.size()) - first);
        for (qsizetype i = 0; i < pieces.size(); ++i)
            Lines.insert(first + i, pieces.at(i));
        for (qsizetype i = 0; i < ends.size(); ++i)
            Ends.insert(first + i, ends.at(i));
    }

    // What the page promises to write: each line's own end, a new one the usual; an LF right
    // after a lone CR, the line between empty, as the usual end or else a CR.
    QString Written() const
    {
        QString text;
        QString before;
        for (qsizetype i = 0; i < Lines.size(); ++i) {
            text += Lines.at(i);
            if (i == Ends.size())
                break;
            QString end = Ends.at(i).isEmpty() ? Usual : Ends.at(i);
            if (end == QLatin1String("\n") && before == QLatin1String("\r") && Lines.at(i).isEmpty())
                end = Usual == QLatin1String("\n") ? QStringLiteral("\r") : Usual;
            text += end;
            before = end;
        }
        return text;
    }
};

} // namespace

class tst_UndoableEditField : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<UndoableEditField> Field;
    QList<std::shared_ptr<UndoableAction>> Records;

    QStringList ShownRecords() const
    {
        QStringList shown;
        for (const auto& action : Records)
            shown << Shown(*action);
        return shown;
    }

    // Runs a key script on the field, step by step: text typed, "bs", "del", "ret", "tab",
    // "left", "paste", "cut" (the keys), "paste TEXT" (TEXT on the clipboard, then the key),
    // "input TEXT" (TEXT committed by an input method), "clear" (the menu item), "select a b"
    // (the program's own selection), "undo" (the field reverts the last record it reported).
    bool Run(const QStringList& script)
    {
        const QList<std::pair<const char*, QKeyCombination>> keys = {
            {"bs", Qt::Key_Backspace}, {"del", Qt::Key_Delete}, {"ret", Qt::Key_Return}, {"tab", Qt::Key_Tab},
            {"left", Qt::Key_Left}, {"paste", Qt::ControlModifier | Qt::Key_V}, {"cut", Qt::ControlModifier | Qt::Key_X}};
        for (const QString& step : script) {
            const auto key = std::find_if(keys.cbegin(), keys.cend(),
                                          [&](const auto& named) { return step == QLatin1String(named.first); });
            if (key != keys.cend()) {
                QTest::keyClick(Field.get(), key->second.key(), key->second.keyboardModifiers());
            } else if (step.startsWith(QLatin1String("paste "))) {
                QApplication::clipboard()->setText(step.mid(6));
                QTest::keyClick(Field.get(), Qt::Key_V, Qt::ControlModifier);
            } else if (step.startsWith(QLatin1String("input "))) {
                QInputMethodEvent committed;
                committed.setCommitString(step.mid(6));
                QApplication::sendEvent(Field.get(), &committed);
            } else if (step == QLatin1String("clear")) {
                if (!Field->RunMenuHandler(QStringLiteral("EditClear")))
                    return false;
            } else if (step.startsWith(QLatin1String("select "))) {
                Select(Field.get(), step.section(QLatin1Char(' '), 1, 1).toInt(), step.section(QLatin1Char(' '), 2, 2).toInt());
            } else if (step == QLatin1String("undo")) {
                if (Records.isEmpty())
                    return false;
                Field->Undo(Records.last());
            } else {
                QTest::keyClicks(Field.get(), step);
            }
        }
        return true;
    }

private Q_SLOTS:
    void init()
    {
        Field = std::make_unique<UndoableEditField>();
        Field->setAcceptRichText(false);
        Field->setPlainText(QStringLiteral("hello world"));
        Field->show();
        Field->activateWindow();
        Field->setFocus();
        Records.clear();
        Field->Modified = [this](const std::shared_ptr<UndoableAction>& action) { Records.append(action); };
    }

    void cleanup()
    {
        Field.reset();
    }

    // A key script (see Run) on "hello world" with the caret at 5 (or a selection), and the
    // records it makes.
    void keyScripts_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<QStringList>("records");
        QTest::addColumn<QString>("text");
        using S = QStringList;

        QTest::newRow("a typing run is one record, growing") << 5 << 5 << S {"abc"} << S {"Typing 5 ~>[abc]"}
                                                             << "helloabc world";
        QTest::newRow("an arrow key splits typing") << 5 << 5 << S {"ab", "left", "c"}
                                                    << S {"Typing 5 ~>[ab]", "Typing 6 ~>[c]"} << "helloacb world";
        QTest::newRow("typing over a selection keeps it") << 2 << 5 << S {"X"} << S {"Typing 2 [llo]>[X]"}
                                                          << "heX world";
        QTest::newRow("Return joins the typing run") << 5 << 5 << S {"a", "ret", "b"} << S {"Typing 5 ~>[a\\rb]"}
                                                     << "helloa\nb world";
        QTest::newRow("a tab that is no text ends the run") << 5 << 5 << S {"a", "tab", "b"}
                                                            << S {"Typing 5 ~>[a]", "Typing 6 ~>[b]"} << "helloab world";
        QTest::newRow("three Backspaces") << 5 << 5 << S {"bs", "bs", "bs"} << S {"Delete 2 [llo]>[]"} << "he world";
        QTest::newRow("three forward Deletes") << 5 << 5 << S {"del", "del", "del"} << S {"Delete 5 [ wo]>[]"}
                                               << "hellorld";
        QTest::newRow("Backspace then Delete") << 5 << 5 << S {"bs", "del"} << S {"Delete 4 [o ]>[]"} << "hellworld";
        QTest::newRow("Backspace at the start records nothing") << 0 << 0 << S {"bs"} << S {} << "hello world";
        QTest::newRow("Delete at the end records the nothing it deletes") << 11 << 11 << S {"del"} << S {"Delete 11 []>[]"}
                                                                          << "hello world";
        QTest::newRow("deletions apart are two records") << 5 << 5 << S {"bs", "select 7 9", "bs"}
                                                         << S {"Delete 4 [o]>[]", "Delete 7 [rl]>[]"} << "hell wod";
        QTest::newRow("typing then Backspace") << 5 << 5 << S {"ab", "bs"} << S {"Typing 5 ~>[ab]", "Delete 6 [b]>[]"}
                                               << "helloa world";
        QTest::newRow("Paste") << 0 << 5 << S {"paste"} << S {"Paste 0 [hello]>[XY]"} << "XY world";
        QTest::newRow("Cut") << 0 << 5 << S {"cut"} << S {"Delete 0 [hello]>[]"} << " world";
        QTest::newRow("Clear") << 6 << 11 << S {"clear"} << S {"Clear 6 [world]>[]"} << "hello ";
        QTest::newRow("Cut with nothing selected still records") << 3 << 3 << S {"cut"} << S {"Delete 3 ~>[]"}
                                                                 << "hello world";
        QTest::newRow("Undo of an Undo redoes") << 5 << 5 << S {"abc", "undo", "undo"}
                                                << S {"Typing 5 ~>[abc]", " 5 [abc]>~", " 5 ~>[abc]"} << "helloabc world";
        QTest::newRow("Undo of a deletion puts it back") << 5 << 5 << S {"bs", "bs", "undo"}
                                                         << S {"Delete 3 [lo]>[]", " 3 []>[lo]"} << "hello world";
    }

    void keyScripts()
    {
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(QStringList, script);
        QFETCH(QStringList, records);
        QFETCH(QString, text);
        QApplication::clipboard()->setText(QStringLiteral("XY"));
        Select(Field.get(), start, end);
        QVERIFY(Run(script));
        QCOMPARE(ShownRecords(), records);
        QCOMPARE(Field->toPlainText(), text);
    }

    // Line ends typed or pasted on the plain-text page are its usual one (LF here), also on an
    // empty line after a line end of another kind and in place of a selection that ends there:
    // never the kind of the line end before them. What the page writes reads back as its lines.
    void newLineEndsAreTheUsualOne_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("anchor");
        QTest::addColumn<int>("position");
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<QString>("written");
        using S = QStringList;

        // "a", "b" and an empty line at 4 ending in CR LF, then "c".
        const QString emptyLine = QStringLiteral("a\nb\r\n\r\nc");
        QTest::newRow("Return") << emptyLine << 4 << 4 << S {"ret"} << "a\nb\r\n\n\r\nc";
        QTest::newRow("typed, then Return") << emptyLine << 4 << 4 << S {"x", "ret"} << "a\nb\r\nx\n\r\nc";
        QTest::newRow("pasted lines") << emptyLine << 4 << 4 << S {"paste 1\r2\r\n"} << "a\nb\r\n1\n2\n\r\nc";
        QTest::newRow("tab, then Return") << emptyLine << 4 << 4 << S {"tab", "ret"} << "a\nb\r\n\t\n\r\nc";
        QTest::newRow("lines from an input method") << emptyLine << 4 << 4 << S {"input 1\n2"} << "a\nb\r\n1\n2\r\nc";
        QTest::newRow("typed in place of a selection ending on the empty line")
            << emptyLine << 5 << 4 << S {"x", "ret"} << "a\nb\r\nx\nc";
        // "xy" at 4-5, between two CR LF ends.
        const QString between = QStringLiteral("a\nb\r\nxy\r\nc");
        QTest::newRow("pasted in place of a line's text") << between << 4 << 6 << S {"paste 1\n2"}
                                                           << "a\nb\r\n1\n2\r\nc";
        QTest::newRow("line emptied by Backspace, then typed on")
            << between << 6 << 6 << S {"bs", "bs", "z", "ret"} << "a\nb\r\nz\n\r\nc";
    }

    void newLineEndsAreTheUsualOne()
    {
        QFETCH(QString, text);
        QFETCH(int, anchor);
        QFETCH(int, position);
        QFETCH(QStringList, script);
        QFETCH(QString, written);
        Field->AllowTabs = true;
        PlainTextLines::Show(*Field, text);
        Select(Field.get(), anchor, position);
        QVERIFY(Run(script));
        QCOMPARE(PlainTextLines::Text(*Field->document()), written);
        QCOMPARE(ReadBack(*Field), Blocks(*Field->document()));
    }

    // Random edits of texts whose lines end in every way, as keys and pastes, against a plain
    // model of lines and line ends: after each, the page writes each line's own end and the
    // usual one for each end made since, and what it writes reads back as the lines it shows.
    void randomEditsKeepTheirLineEnds()
    {
        const QStringList ends = {QStringLiteral("\n"), QStringLiteral("\r"), QStringLiteral("\r\n")};
        const QStringList words = {QString(), QString(), QStringLiteral("a"), QStringLiteral("bc")};
        Field->AllowTabs = true;
        for (quint32 seed = 1; seed <= 12; ++seed) {
            QRandomGenerator random(seed);
            auto any = [&random](const QStringList& list) { return list.at(random.bounded(int(list.size()))); };
            QString text = any(words);
            for (int lines = random.bounded(1, 7); lines > 0; --lines)
                text += any(ends) + any(words);
            LinesModel model = LinesModel::Read(text);
            PlainTextLines::Show(*Field, text);
            QCOMPARE(Blocks(*Field->document()), model.Lines);

            for (int step = 0; step < 60; ++step) {
                const int size = int(model.Size());
                const int position = random.bounded(size + 1);
                const int anchor = random.bounded(3) == 0 ? random.bounded(size + 1) : position;
                Select(Field.get(), anchor, position);
                const int from = std::min(anchor, position);
                const int to = std::max(anchor, position);
                QString done;
                switch (random.bounded(6)) {
                case 0:
                    QTest::keyClicks(Field.get(), QStringLiteral("x"));
                    model.Replace(from, to, QStringLiteral("x"));
                    done = QStringLiteral("x");
                    break;
                case 1:
                    QTest::keyClick(Field.get(), Qt::Key_Return);
                    model.Replace(from, to, QStringLiteral("\n"));
                    done = QStringLiteral("Return");
                    break;
                case 2:
                    QTest::keyClick(Field.get(), Qt::Key_Tab);
                    model.Replace(from, to, QStringLiteral("\t"));
                    done = QStringLiteral("Tab");
                    break;
                case 3:
                    QTest::keyClick(Field.get(), Qt::Key_Backspace);
                    if (from < to || from > 0)
                        model.Replace(from < to ? from : from - 1, to, QString());
                    done = QStringLiteral("Backspace");
                    break;
                case 4:
                    QTest::keyClick(Field.get(), Qt::Key_Delete);
                    if (from < to || to < size)
                        model.Replace(from, from < to ? to : to + 1, QString());
                    done = QStringLiteral("Delete");
                    break;
                default: {
                    QString pasted = any(words);
                    for (int breaks = random.bounded(3); breaks > 0; --breaks)
                        pasted += any(ends) + any(words);
                    // Nothing to paste changes nothing.
                    if (pasted.isEmpty())
                        pasted = QStringLiteral("p");
                    QApplication::clipboard()->setText(pasted);
                    QTest::keyClick(Field.get(), Qt::Key_V, Qt::ControlModifier);
                    model.Replace(from, to, pasted);
                    done = QStringLiteral("paste of %1").arg(Escaped(pasted));
                    break;
                }
                }
                const QString where = QStringLiteral("seed %1, step %2: %3 at %4-%5")
                                          .arg(seed).arg(step).arg(done).arg(anchor).arg(position);
                QVERIFY2(Blocks(*Field->document()) == model.Lines, qPrintable(where));
                const QString written = PlainTextLines::Text(*Field->document());
                QVERIFY2(written == model.Written(), qPrintable(where + QStringLiteral(": wrote %1, not %2").arg(
                                                                 Escaped(written), Escaped(model.Written()))));
                QVERIFY2(ReadBack(*Field) == model.Lines, qPrintable(where));
            }
        }
    }

    // Cut and Copy put only the selection on the clipboard; its styled form ("styl") comes with
    // Cut always and with Copy in a field that keeps styles, and reads back with its styles.
    void clipboardHoldsTheSelection_data()
    {
        QTest::addColumn<bool>("styled");
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("withStyl");
        QTest::addColumn<QString>("left");
        QTest::newRow("copy, plain") << false << "EditCopy" << false << "0123456789";
        QTest::newRow("copy, styled") << true << "EditCopy" << true << "0123456789";
        QTest::newRow("cut, plain") << false << "EditCut" << true << "0156789";
        QTest::newRow("cut, styled") << true << "EditCut" << true << "0156789";
    }

    void clipboardHoldsTheSelection()
    {
        QFETCH(bool, styled);
        QFETCH(QString, item);
        QFETCH(bool, withStyl);
        QFETCH(QString, left);
        Field->setAcceptRichText(styled);
        Field->setPlainText(QStringLiteral("0123456789"));
        Select(Field.get(), 2, 3);
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        Field->textCursor().mergeCharFormat(bold);
        Select(Field.get(), 2, 5);
        QVERIFY(Field->RunMenuHandler(item));
        const QMimeData* data = QApplication::clipboard()->mimeData();
        QCOMPARE(data->text(), QStringLiteral("234"));
        QCOMPARE(data->hasFormat(StyledEditField::StyledMimeType()), withStyl);
        QCOMPARE(Field->toPlainText(), left);
        if (!withStyl)
            return;
        const std::optional<StyledText> read = StyledText::FromRTF(data->data(StyledEditField::StyledMimeType()));
        QVERIFY(read);
        QCOMPARE(read->Text(), QStringLiteral("234"));
        QCOMPARE(read->Runs.first().Format.fontWeight() == QFont::Bold, styled);
        QCOMPARE(read->Runs.last().Format.fontWeight() == QFont::Bold, false);
    }

    // Style data replaces the content as one "Style" record; data that is empty or not RTF, and
    // the Undo of a style snapshot without data, leave the text as it is.
    void styleData_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("records");
        StyledText styled;
        styled.AppendStyleRun({QStringLiteral("new {text}\n\u00e9\u20ac"), QTextCharFormat()});
        QTest::newRow("readable") << styled.RTFData() << QStringLiteral("new {text}\n\u00e9\u20ac") << 1;
        QTest::newRow("empty") << QByteArray() << "hello world" << 0;
        QTest::newRow("not RTF") << QByteArray("\x01\x02styl") << "hello world" << 0;
    }

    void styleData()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, text);
        QFETCH(int, records);
        Field->Undo(std::make_shared<StyleAction>(Field.get(), data));
        QCOMPARE(Field->toPlainText(), text);
        QCOMPARE(Records.size(), records);
        if (records)
            QCOMPARE(Shown(*Records.first()), QStringLiteral("Style 0 [hello world]>[%1]").arg(QString(text).replace(QLatin1Char('\n'), QStringLiteral("\\n"))));
    }

    // A range across style runs comes back as the tail, the runs between and the head, each in
    // its own style; past the end a styled field gives no runs and a plain one one empty run.
    void styledRanges_data()
    {
        QTest::addColumn<bool>("styled");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QStringList>("runs");
        using S = QStringList;
        QTest::newRow("across three runs") << true << 2 << 6 << S {"a", "*BB", "cc\\n"};
        QTest::newRow("inside one run") << true << 4 << 1 << S {"*B"};
        QTest::newRow("past the end, styled") << true << 20 << 3 << S {};
        QTest::newRow("plain: one run") << false << 2 << 6 << S {"aBBcc\\n"};
        QTest::newRow("past the end, plain") << false << 20 << 3 << S {""};
    }

    void styledRanges()
    {
        QFETCH(bool, styled);
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QStringList, runs);
        Field->setAcceptRichText(styled);
        Field->setPlainText(QStringLiteral("aaBBcc\nd"));
        Select(Field.get(), 2, 4);
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        Field->textCursor().mergeCharFormat(bold);
        const std::optional<StyledText> range = Field->StyledTextAtPos(start, length);
        QVERIFY(range);
        QStringList shown;
        for (const StyleRun& run : range->Runs)
            shown << (run.Format.fontWeight() == QFont::Bold ? QStringLiteral("*") : QString())
                         + QString(run.Text).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
        QCOMPARE(shown, runs);
        QVERIFY(!Field->StyledTextAtPos(start, 0));
    }

    // Undoing a move takes the text from where it went back to where it was, and reports the
    // move back.
    void undoMove()
    {
        Field->setPlainText(QStringLiteral("worldhello "));
        Field->Undo(std::make_shared<MoveAction>(Field.get(), 6, 0, 5));
        QCOMPARE(Field->toPlainText(), QStringLiteral("hello world"));
        QCOMPARE(Field->textCursor().selectedText(), QStringLiteral("world"));
        QCOMPARE(ShownRecords(), QStringList {QStringLiteral(" 0->6/5")});
    }

    // Once the button is up the watcher reports text that a drop added as a "Drag" of the
    // selection, and nothing when the length stayed.
    void dropWatcher()
    {
        DropTextTimer watcher;
        watcher.StartWatching(Field.get());
        QVERIFY(watcher.isActive());
        Select(Field.get(), 6, 11);
        Field->textCursor().insertText(QStringLiteral("there"));
        watcher.Action();
        QVERIFY(!watcher.isActive());
        QVERIFY(Records.isEmpty());

        watcher.StartWatching(Field.get());
        QTextCursor cursor = Field->textCursor();
        cursor.insertText(QStringLiteral("XY"));
        Select(Field.get(), 11, 13);
        watcher.Action();
        QCOMPARE(ShownRecords(), QStringList {QStringLiteral("Drag 11 []>[XY]")});
    }
};

QTEST_MAIN(tst_UndoableEditField)
#include "tst_UndoableEditField.moc"
