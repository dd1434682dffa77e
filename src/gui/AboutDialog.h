#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace zephorn {

struct Settings;
class ClickableLabel;

// The about box (TAboutForm): the version in the highlight colour, a word of thanks, the
// makers, the support address and the web site line, which reports websiteClicked().
class AboutDialog : public QDialog {
    Q_OBJECT

public:
    // `website` is the text of the web site line.
    AboutDialog(const Settings& settings, const QString& website, QWidget* parent = nullptr);

    // Shows the box on top of the other windows.
    void ShowOnTop();
    void setVisible(bool visible) override;

Q_SIGNALS:
    void websiteClicked();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const Settings& settings_;
    QLabel* banner_ = nullptr;               // imZXLogo
    QLabel* versionLabel_ = nullptr;         // lblVersion
    QLabel* infoLabel_ = nullptr;            // lblInfo
    QLabel* noticeLabel_ = nullptr;          // lblNotice
    QLabel* emailLabel_ = nullptr;           // lblEmail
    ClickableLabel* websiteLabel_ = nullptr; // lblWebsite
    QPushButton* hideButton_ = nullptr;      // bbtnHide
};

} // namespace zephorn
