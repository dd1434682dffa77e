#pragma once

#include "core/party/QrCode.h"

#include <QWidget>

namespace zephorn {

// Draws a QR code, dark on white with a quiet zone of four modules, as large as the widget
// allows in whole pixels per module (so every module is sharp).
class QrCodeView : public QWidget {
public:
    explicit QrCodeView(const QString& objectName, QWidget* parent = nullptr);

    void SetText(const std::string& text); // empty: nothing is drawn
    const QrCode& Code() const noexcept { return code_; }
    // The side of the code with its quiet zone, in modules.
    int ModulesWithQuietZone() const noexcept { return code_.size ? code_.size + 8 : 0; }

    QSize sizeHint() const override { return {280, 280}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QrCode code_;
};

} // namespace zephorn
