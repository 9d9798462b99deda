#pragma once

#include <QComboBox>

// A drop-down list whose closed box shows the chosen item elided where it is too long, while
// its list opens wide enough for the longest item.
class ElidedComboBox : public QComboBox
{
    Q_OBJECT

public:
    using QComboBox::QComboBox;

    // The chosen item as the closed box shows it.
    QString shownText() const;
    // The list's width for the items' longest text.
    int listWidth() const;
    void showPopup() override;

protected:
    void paintEvent(QPaintEvent* e) override;
};
