#pragma once

#include <QRect>
#include <QString>

class PlaylistModel;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QWidget;

// The settings window's controls, each made at its place as the window lays them out.
namespace DialogControls {

QPushButton* button(QWidget* parent, const QString& caption, const QRect& place);
// A label that wraps its text within its place, its face narrowed a little where the
// substituted face would overflow.
QLabel* label(QWidget* parent, const QString& caption, const QRect& place);
QLineEdit* field(QWidget* parent, const QRect& place);
// A view of the list that shares its selection and brings the selected entry into sight.
QListView* listView(QWidget* parent, PlaylistModel& model, const QRect& place);

} // namespace DialogControls
