#include "ui/DialogControls.h"

#include "playlist/PlaylistModel.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

namespace {

// Narrows a label's face a little where the substituted face would wrap its text past the
// label's lower edge.
void fitText(QLabel* label)
{
    QFont font = label->font();
    const auto fits = [label](const QFont& f) {
        return QFontMetrics(f)
                   .boundingRect(QRect(QPoint(), QSize(label->width(), 10000)), Qt::TextWordWrap,
                                 label->text())
                   .height() <= label->height();
    };
    for (int stretch = 100; stretch >= 80 && !fits(font); stretch -= 4) {
        font.setStretch(stretch);
        label->setFont(font);
    }
}

} // namespace

namespace DialogControls {

QPushButton* button(QWidget* parent, const QString& caption, const QRect& place)
{
    auto* b = new QPushButton(caption, parent);
    b->setGeometry(place);
    return b;
}

QLabel* label(QWidget* parent, const QString& caption, const QRect& place)
{
    auto* l = new QLabel(caption, parent);
    l->setGeometry(place);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    fitText(l);
    return l;
}

QLineEdit* field(QWidget* parent, const QRect& place)
{
    auto* f = new QLineEdit(parent);
    f->setGeometry(place);
    return f;
}

QListView* listView(QWidget* parent, PlaylistModel& model, const QRect& place)
{
    auto* view = new QListView(parent);
    view->setGeometry(place);
    view->setModel(&model);
    view->setSelectionModel(&model.selection());
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setUniformItemSizes(true);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // What the show selects comes into sight.
    QObject::connect(&model.selection(), &QItemSelectionModel::currentChanged, view,
                     [view](const QModelIndex& current) { view->scrollTo(current); });
    return view;
}

} // namespace DialogControls
