#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QAbstractItemView;

// Tooltips for the rows of a view, from a text the caller makes when one is asked for; a row
// whose text is empty shows what the model gives, as before.
class EntryToolTips : public QObject
{
    Q_OBJECT

public:
    // Installs itself on the view's viewport; the view must outlive it.
    EntryToolTips(QAbstractItemView& view, std::function<QString(int row)> text,
                  QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAbstractItemView& m_view;
    std::function<QString(int row)> m_text;
};
