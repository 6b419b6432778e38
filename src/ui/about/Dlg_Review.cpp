/*
 * Builds and runs the review window: five star canvases, the text fields, two buttons and the
 * rating labels, all at fixed frames. At construction it restores the drafted title and review,
 * places the two buttons by their measured captions, and starts an asynchronous request for the
 * product's rating data, whose reply rewrites the two rating labels. Hovering a star previews a
 * rating until a star is clicked; the click fixes the rating and enables Submit. Submit posts a
 * multipart form and blocks in a local event loop until the reply is done; if the server answered,
 * it thanks or reports an error and closes. Every close passes through done(), which stores the
 * drafts and saves the preferences.
 */
#include "ui/about/Dlg_Review.h"

#include "app/Main.h"
#include "app/kyReview.h"
#include "texts/GenericErrors.h"
#include "texts/GenericStrings.h"
#include "texts/Version.h"
#include "texts/kStandardButtons.h"
#include "ui/about/MarkupLabel.h"
#include "ui/about/ReviewRules.h"
#include "ui/artwork/ArtworkAbout.h"
#include "ui/controls/cCanvas.h"
#include "ui/dialogs/DialogFrame.h"
#include "util/kyToolbox_Alert.h"
#include "util/kyToolbox_Graphics.h"

#include <QCheckBox>
#include <QEvent>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>

#include <exception>
#include <stdexcept>

namespace quobra {

namespace {

// The rating request is dropped after a minute with no transfer; setTransferTimeout counts
// inactivity, not total time.
constexpr int kRatingTimeoutMs = 60000;
// The grey of both rating labels, the same #717980 as the character counter's surrounding text.
const QColor kRatingGrey(0x71, 0x79, 0x80);

// Holds the one open review window; the QPointer turns null when the window is deleted on close,
// so Shared() then builds a new one.
QPointer<Dlg_Review>& SharedWindow()
{
    static QPointer<Dlg_Review> window;
    return window;
}

// White with black text in every appearance.
void PaperColours(QWidget* field)
{
    QPalette colours = field->palette();
    colours.setColor(QPalette::Base, Qt::white);
    colours.setColor(QPalette::Text, Qt::black);
    field->setPalette(colours);
}

// A single-line field with a placeholder hint at frame, given paper colours so it keeps white with
// black text.
QLineEdit* TextField(QWidget* window, const QString& name, const QString& hint, const QRect& frame)
{
    auto* field = new QLineEdit(window);
    field->setObjectName(name);
    field->setPlaceholderText(hint);
    field->setGeometry(frame);
    PaperColours(field);
    return field;
}

// A right-aligned grey label of the rating block; the bold one carries the average, the other is
// drawn at 85 per cent of the label's point size.
QLabel* RatingLabel(QWidget* window, const QString& name, const QString& text, const QRect& frame, bool bold)
{
    auto* label = DialogFrame::PlainLabel(window, name, text, Qt::AlignRight | Qt::AlignVCenter, frame);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, kRatingGrey);
    label->setPalette(colours);
    QFont font = label->font();
    font.setBold(bold);
    if (!bold)
        font.setPointSizeF(font.pointSizeF() * 0.85);
    label->setFont(font);
    return label;
}

} // namespace

// Ten seconds with no transfer before a posting is dropped; being public and not const, it can be
// set before Submit is pressed.
int Dlg_Review::PostTimeoutMs = 10000;

// Builds the window only when none is open; the constructor already fills it and starts the rating
// request, but showing it is left to the caller.
Dlg_Review* Dlg_Review::Shared()
{
    QPointer<Dlg_Review>& window = SharedWindow();
    if (!window)
        window = new Dlg_Review;
    return window;
}

Dlg_Review::Dlg_Review()
    : QDialog(nullptr)
{
    // Deletion on close is what clears the QPointer in SharedWindow, so the next Shared() builds a
    // fresh window.
    setAttribute(Qt::WA_DeleteOnClose);
    // No close, minimise or zoom box: Not yet and Submit Review are the ways out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(GenericStrings::kWriteReview());
    // Every control below is placed at absolute coordinates inside these 420 by 391 pixels.
    setFixedSize(420, 391);
    CreateControls();
    // Controls must exist first, since Event_Opening measures the buttons and fills the fields.
    Event_Opening();
}

void Dlg_Review::CreateControls()
{
    Canvas1 = new cCanvas(this);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    Canvas1->setGeometry(20, 18, 60, 60);
    // Paints the application icon scaled into the canvas's own 60 by 60 rectangle.
    Canvas1->Paint = [this](QPainter& painter) { ArtworkAbout::PaintAppIcon(painter, Canvas1->rect()); };

    // Addresses of the five member slots, so the loop stores each new canvas into CV_Star_1 to
    // CV_Star_5.
    cCanvas** stars[] = {&CV_Star_1, &CV_Star_2, &CV_Star_3, &CV_Star_4, &CV_Star_5};
    for (int number = 1; number <= 5; ++number) {
        auto* star = new cCanvas(this);
        *stars[number - 1] = star;
        star->setObjectName(QStringLiteral("CV_Star_") + QString::number(number));
        // Stars sit 27 pixels apart and are 23 wide, leaving a 4-pixel gap: star 1 at x 101, star
        // 5 at 101 + 27 × 4 = 209.
        star->setGeometry(101 + 27 * (number - 1), 21, 23, 23);
        // number is captured by value, so each canvas paints and reacts as its own star.
        star->Paint = [this, number](QPainter& painter) { Star_Paint(number, painter); };
        star->MouseDown = [this, number](int, int) {
            Star_MouseDown(number);
            return false;
        };
        // The window watches each star's events; eventFilter turns an Enter event into
        // Star_MouseEnter for that star.
        star->installEventFilter(this);
    }

    // The title's hint is the same in every language.
    ED_Title = TextField(this, QStringLiteral("ED_Title"), QStringLiteral("Title"), QRect(101, 58, 299, 22));

    ED_Review = new QPlainTextEdit(this);
    ED_Review->setObjectName(QStringLiteral("ED_Review"));
    ED_Review->setGeometry(101, 87, 299, 162);
    // Tab moves focus to the next control instead of typing a tab into the review.
    ED_Review->setTabChangesFocus(true);
    ED_Review->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // An always-present vertical bar keeps the wrapping width the same whether or not the text
    // overflows.
    ED_Review->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ED_Review->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    PaperColours(ED_Review);
    // Each edit refreshes the remaining-characters counter.
    connect(ED_Review, &QPlainTextEdit::textChanged, this, [this] { ED_Review_TextChanged(); });

    PB_Cancel = new QPushButton(kStandardButtons::kNotYetBtn(), this);
    PB_Cancel->setObjectName(QStringLiteral("PB_Cancel"));
    PB_Cancel->setGeometry(155, 339, 119, 20);
    // Not yet never becomes the default when focused, so Return goes to Submit Review.
    PB_Cancel->setAutoDefault(false);
    // Not yet closes through reject(), which passes through done() and so still saves the drafts.
    connect(PB_Cancel, &QPushButton::clicked, this, &QDialog::reject);

    PB_Submit = new QPushButton(kStandardButtons::kSubmitReviewBtn(), this);
    PB_Submit->setObjectName(QStringLiteral("PB_Submit"));
    PB_Submit->setGeometry(281, 339, 119, 20);
    PB_Submit->setDefault(true);
    // Stays disabled until a star is clicked, through EnableSubmitButton.
    PB_Submit->setEnabled(false);
    connect(PB_Submit, &QPushButton::clicked, this, [this] { PB_Submit_Pressed(); });

    CK_Anonymous = new QCheckBox(GenericStrings::kAnonymousScoring(), this);
    CK_Anonymous->setObjectName(QStringLiteral("CK_Anonymous"));
    CK_Anonymous->setGeometry(10, 363, 390, 20);
    QFont small = CK_Anonymous->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    CK_Anonymous->setFont(small);
    connect(CK_Anonymous, &QCheckBox::toggled, this, [this] { CK_Anonymous_ValueChanged(); });

    ED_Name = TextField(this, QStringLiteral("ED_Name"), GenericStrings::kYourName(), QRect(101, 276, 299, 22));
    ED_Email = TextField(this, QStringLiteral("ED_Email"), GenericStrings::kEmailAddress(), QRect(101, 305, 299, 22));

    // Along the text column, above the name field's top edge so neither hides the other.
    GL_CharCount = new MarkupLabel(this);
    GL_CharCount->setObjectName(QStringLiteral("GL_CharCount"));
    GL_CharCount->setGeometry(101, 253, 299, 22);

    // The manager is a member, so it outlives Event_Opening and its finished signal reaches
    // GetRatingData_ContentReceived later.
    GetRatingData.setObjectName(QStringLiteral("GetRatingData"));
    connect(&GetRatingData, &QNetworkAccessManager::finished, this,
            [this](QNetworkReply* reply) { GetRatingData_ContentReceived(reply); });

    // Placeholder text until the server's data arrives: 5.0 with five filled stars and one rating.
    ST_Rating = RatingLabel(this, QStringLiteral("ST_Rating"), QStringLiteral("5.0 ") + ReviewRules::StarString(5),
                            QRect(244, 18, 156, 20), true);
    ST_RatingCount =
        RatingLabel(this, QStringLiteral("ST_RatingCount"), QStringLiteral("1 rating"), QRect(244, 36, 156, 16), false);

    DialogFrame::AddEditMenuActions(
        this, [this] { return DialogFrame::SelectAll(this); }, [this] { return DialogFrame::SelectNone(this); });
}

void Dlg_Review::Event_Opening()
{
    // Width in pixels of a button's caption in its own font family at its whole point size,
    // fractions dropped.
    auto measure = [](const QPushButton* button) {
        return kyToolbox::Graph_GetTextSizeinPixels(button->text(), button->font().family(),
                                                    int(button->font().pointSizeF()), false);
    };
    // Example in the 420-pixel window: captions of 90 and 70 pixels give widths 110 and 100,
    // Submit at 420 - 110 - 20 = 290 and Not yet at 290 - 100 - 21 = 169.
    const ReviewRules::ButtonFrames frames = ReviewRules::PlaceButtons(width(), measure(PB_Submit), measure(PB_Cancel));
    // Only left and width change; the y and height from CreateControls stay.
    PB_Submit->setGeometry(frames.SubmitLeft, PB_Submit->y(), frames.SubmitWidth, PB_Submit->height());
    PB_Cancel->setGeometry(frames.CancelLeft, PB_Cancel->y(), frames.CancelWidth, PB_Cancel->height());

    // Drafts stored by done() at the last closing come back here.
    ED_Title->setText(kyReview::Review_Title);
    ED_Review->setPlainText(kyReview::Review_Text);
    // Fills the counter for the restored draft, so it is right before any edit.
    ED_Review_TextChanged();

    // The product code 11 in the query matches the sku sent with a posting.
    QNetworkRequest request(QUrl(App().MakerSite_Secure()
                                 + QStringLiteral("/store/get_rating_and_review_data.php?sku=11")));
    // Redirects are not followed; a redirect reply still carries a status code, so its body is
    // parsed like any other.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(kRatingTimeoutMs);
    GetRatingData.get(request);
}

void Dlg_Review::GetRatingData_ContentReceived(QNetworkReply* reply)
{
    // deleteLater, since the reply is still read below in this slot.
    reply->deleteLater();
    // No reply at all (no connection, time-out, a refused certificate) leaves the labels be;
    // any reply's body is read, an error page's included.
    if (!reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
        return;
    // Example: a body of "4.3;1250" gives 4.3 with four filled stars and one empty, and the
    // reviews text with 1,250 in an English locale.
    const ReviewRules::RatingLabels labels = ReviewRules::LabelsFor(QString::fromUtf8(reply->readAll()));
    ST_Rating->setText(labels.Rating);
    ST_RatingCount->setText(labels.Count);
    ST_Rating->setVisible(true);
    ST_RatingCount->setVisible(true);
}

// Numbers outside 1 to 5 give null; every caller here passes 1 to 5.
cCanvas* Dlg_Review::Star(int number) const
{
    const cCanvas* const stars[] = {CV_Star_1, CV_Star_2, CV_Star_3, CV_Star_4, CV_Star_5};
    return number >= 1 && number <= 5 ? const_cast<cCanvas*>(stars[number - 1]) : nullptr;
}

// A clicked rating wins; the blue preview shows only while nothing is clicked. Example: final 0
// and preview 3 make stars 1 to 3 blue and 4 and 5 off; final 2 makes stars 1 and 2 on and the
// rest off, whatever the preview.
QString Dlg_Review::StarPicture(int number) const
{
    if (Status_FinalRating >= number)
        return QStringLiteral("Icon_Star_Rating_on");
    if (Status_PreSelected_Rating >= number && Status_FinalRating == 0)
        return QStringLiteral("Icon_Star_Rating_blue");
    return QStringLiteral("Icon_Star_Rating_off");
}

void Dlg_Review::Star_Paint(int number, QPainter& painter)
{
    // The picture is taken at the screen's pixel ratio and scaled smoothly into the 23 by 23
    // canvas.
    const QPixmap picture = ArtworkAbout::Picture(StarPicture(number), devicePixelRatioF());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(Star(number)->rect(), picture, picture.rect());
}

void Dlg_Review::Star_MouseEnter(int number)
{
    // Once a rating is clicked, hovering no longer changes the preview.
    if (Status_FinalRating != 0)
        return;
    Status_PreSelected_Rating = number;
    // All five repaint, since moving the preview from 4 to 2, say, changes stars 3 and 4 as well.
    for (int star = 1; star <= 5; ++star)
        Star(star)->update();
}

void Dlg_Review::Star_MouseDown(int number)
{
    // A later click replaces the rating; nothing sets it back to 0, so Submit stays enabled once a
    // star is clicked.
    Status_FinalRating = number;
    EnableSubmitButton();
    for (int star = 1; star <= 5; ++star)
        Star(star)->update();
}

bool Dlg_Review::eventFilter(QObject* watched, QEvent* event)
{
    // Only Enter matters, so leaving a star keeps its preview; every event still goes on to the
    // base filter and none is swallowed.
    if (event->type() == QEvent::Enter) {
        for (int number = 1; number <= 5; ++number) {
            if (watched == Star(number))
                Star_MouseEnter(number);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Dlg_Review::EnableSubmitButton()
{
    PB_Submit->setEnabled(Status_FinalRating > 0);
}

void Dlg_Review::ED_Review_TextChanged()
{
    // Counts code points, not UTF-16 units, so a character outside the Basic Multilingual Plane
    // counts once.
    GL_CharCount->SetText(ReviewRules::CounterMarkup(ReviewRules::CharacterCount(ED_Review->toPlainText()),
                                                     GenericStrings::kCharactersRemaining()));
}

void Dlg_Review::CK_Anonymous_ValueChanged()
{
    const bool anonymous = CK_Anonymous->isChecked();
    // Disabling keeps the name and e-mail text, and the posting sends both fields whether or not
    // anonymous is ticked.
    ED_Name->setEnabled(!anonymous);
    ED_Email->setEnabled(!anonymous);
    if (!anonymous)
        ED_Name->setFocus();
}

QString Dlg_Review::GetBoundary() const
{
    // A fresh random boundary for each posting.
    return ReviewRules::NewBoundary();
}

void Dlg_Review::PB_Submit_Pressed()
{
    QNetworkAccessManager connection;
    const QString boundary = GetBoundary();
    // Example: three stars with anonymous ticked sends score "3" and public "0"; the fields go in
    // this order, each as its own form-data part.
    const QByteArray body = ReviewRules::PostingBody(
        boundary, {{QStringLiteral("sku"), QStringLiteral("11")},
                   {QStringLiteral("score"), QString::number(Status_FinalRating)},
                   {QStringLiteral("title"), ED_Title->text()},
                   {QStringLiteral("review"), ED_Review->toPlainText()},
                   {QStringLiteral("language"), Version::kLanguageCode()},
                   {QStringLiteral("name"), ED_Name->text()},
                   {QStringLiteral("email"), ED_Email->text()},
                   {QStringLiteral("source"), QStringLiteral("Quobra")},
                   {QStringLiteral("public"), QLatin1String(CK_Anonymous->isChecked() ? "0" : "1")}});
    QNetworkRequest request(
        QUrl(App().MakerSite_Secure() + QStringLiteral("/store/add_rating_and_review.php")));
    // The header must name the same boundary that separates the parts of body.
    request.setHeader(QNetworkRequest::ContentTypeHeader, QString(QStringLiteral("multipart/form-data; boundary=") + boundary));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(PostTimeoutMs);

    // The window takes no input until the answer is in.
    const QPointer<Dlg_Review> self(this);
    // Disabling the window blocks clicks and typing while waiting; the loop below also leaves user
    // input events unprocessed.
    setEnabled(false);
    QNetworkReply* reply = connection.post(request, body);
    QEventLoop wait;
    connect(reply, &QNetworkReply::finished, &wait, &QEventLoop::quit);
    // A reply that already finished has emitted finished before the connection, so the wait would
    // never end; isRunning guards that.
    if (reply->isRunning())
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    // Events handled during the wait can close and delete the window; then nothing of it may be
    // touched.
    if (!self)
        return;
    setEnabled(true);
    // Any status code means the server answered, whatever the code; none means no connection, a
    // time-out or a refused certificate.
    const bool answered = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    const QByteArray content = reply->readAll();
    const QString failure = reply->errorString();

    if (!answered) {
        // No answer: nothing is stored and the window stays, so Submit can be pressed again.
        App().UnhandledException(std::make_exception_ptr(
            std::runtime_error(QString(QStringLiteral("Unable to post the review: ") + failure).toStdString())));
        return;
    }
    // Only a body of exactly "1" counts as stored; anything else, an error page included, is
    // reported as a failure.
    if (content == "1") {
        // Reviewed is what IsDue is given at later starts, so a stored review ends the asking.
        kyReview::Reviewed = true;
        kyToolbox::Interface_ShowAlert(0, GenericStrings::kThankYou(),
                                       ReviewRules::RatingStars(Status_FinalRating) + QStringLiteral(" - ")
                                           + ED_Title->text(),
                                       ED_Review->toPlainText(), kStandardButtons::kOkBtn(), QString(), QString(),
                                       false, false, this, false);
    } else {
        kyToolbox::Interface_ShowAlert(2, GenericStrings::kError(), GenericErrors::kError_UnableToPostReview(),
                                       QString(), kStandardButtons::kOkBtn(), QString(), QString(), false, false,
                                       this, true);
    }
    // Checked again, since the window might have been deleted while the alert was shown.
    if (self)
        accept();
}

// accept(), reject() and a close all end here, so the drafts are stored however the window goes,
// even after a successful posting.
void Dlg_Review::done(int result)
{
    // Every way out keeps the title and review for the next opening.
    kyReview::Review_Title = ED_Title->text();
    kyReview::Review_Text = ED_Review->toPlainText();
    // Writes the preferences now, so the drafts reach the file at each closing.
    App().Prefs_Save();
    QDialog::done(result);
}

} // namespace quobra
