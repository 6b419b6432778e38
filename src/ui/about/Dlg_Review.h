#pragma once

#include <QDialog>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QNetworkReply;
class QPainter;
class QPlainTextEdit;
class QPushButton;

namespace quobra {

class MarkupLabel;
class cCanvas;

// The review window: a rating of one to five stars, a title and a review, a name and an e-mail
// address or anonymous scoring, posted to the maker's web server; it also shows the product's
// average rating and number of reviews. One at a time, reached through Shared(). However it
// closes, the title and review stay as drafts in the preferences file for its next opening.
class Dlg_Review : public QDialog
{
    Q_OBJECT
public:
    // The open review window, or a new one (built, its drafts put back and the rating data
    // asked for).
    static Dlg_Review* Shared();

    // How long Submit Review waits for the server's answer.
    static int PostTimeoutMs;

    qint64 Status_FinalRating = 0;
    qint64 Status_PreSelected_Rating = 0;

    cCanvas* Canvas1 = nullptr;
    cCanvas* CV_Star_1 = nullptr;
    cCanvas* CV_Star_2 = nullptr;
    cCanvas* CV_Star_3 = nullptr;
    cCanvas* CV_Star_4 = nullptr;
    cCanvas* CV_Star_5 = nullptr;
    QLineEdit* ED_Title = nullptr;
    QPlainTextEdit* ED_Review = nullptr;
    QPushButton* PB_Cancel = nullptr;
    QPushButton* PB_Submit = nullptr;
    QCheckBox* CK_Anonymous = nullptr;
    QLineEdit* ED_Name = nullptr;
    QLineEdit* ED_Email = nullptr;
    MarkupLabel* GL_CharCount = nullptr;
    QNetworkAccessManager GetRatingData;
    QLabel* ST_Rating = nullptr;
    QLabel* ST_RatingCount = nullptr;

    // The star canvas of number 1 to 5.
    cCanvas* Star(int number) const;
    // The picture star number (1 to 5) shows now.
    QString StarPicture(int number) const;

    // Pointer enters / button down on star number (1 to 5).
    void Star_MouseEnter(int number);
    void Star_MouseDown(int number);
    void EnableSubmitButton();
    QString GetBoundary() const;
    void PB_Submit_Pressed();

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Dlg_Review();
    void CreateControls();
    void Event_Opening();
    void Star_Paint(int number, QPainter& painter);
    void ED_Review_TextChanged();
    void CK_Anonymous_ValueChanged();
    void GetRatingData_ContentReceived(QNetworkReply* reply);
};

} // namespace quobra
