#pragma once

#include "core/library/GenreFilter.h"

#include <QDialog>
#include <array>
#include <string>

class QCheckBox;
class QLabel;
class QPushButton;

namespace zephorn {

class ErrorLog;
class Library;
class ProgressSink;
class SongListView;

// The genre filter dialog (TGenreForm): one box per genre number in two blocks (0 to 59 above,
// 60 to 119 below, ten numbers a column), the filter text of the ticked boxes, and "Refresh",
// which rebuilds the song list from the songs of those genres. A box whose genre no loaded song
// has is disabled each time the dialog becomes active; its tick stays and counts. "OK" applies
// the filter and closes the dialog, "Cancel" closes it; the ticks stay either way.
class GenreDialog : public QDialog {
    Q_OBJECT

public:
    GenreDialog(Library& library, ProgressSink& progress, const ErrorLog& log,
                QWidget* parent = nullptr);

    const std::string& FilterText() const noexcept { return filterText_; }
    // Shows the dialog and brings it to the front.
    void ShowDialog();

Q_SIGNALS:
    // The song list was rebuilt.
    void filterApplied();

protected:
    bool event(QEvent* event) override;

private:
    void onBoxClicked();
    void onRefreshClicked();

    Library& library_;
    ProgressSink& progress_;
    const ErrorLog& log_;
    std::string filterText_;

    QLabel* descriptionLabel_ = nullptr;          // lblDescription
    std::array<QCheckBox*, kGenreBoxes> boxes_{}; // CheckBox0 to CheckBox119
    QLabel* filterLabel_ = nullptr;               // lblFilter: the filter text
    SongListView* allGenresView_ = nullptr;       // lbAllGenres, hidden
    QPushButton* refreshButton_ = nullptr;        // bbtnRefresh
    QPushButton* okButton_ = nullptr;             // bbtnOK
    QPushButton* cancelButton_ = nullptr;         // bbtnCancel
};

} // namespace zephorn
