/*
 * Drives the player's main window with a fake media player, fake messages and a fake speech
 * character. init builds fresh windows for each test, and w and mp1 point into them until cleanup
 * destroys them. A test sets the state of the fake player or sends input, then reads the display,
 * the position bar, the emitted signals or the player's log. Calls that open a modal dialog do not
 * return until it closes, so the code that answers the dialog has to be registered with
 * onNextModal beforehand.
 */
#include "FakeSpeechCharacter.h"
#include "FileCommandFakes.h"
#include "ModalWindows.h"
#include "TestWindows.h"

#include "platform/Twips.h"
#include "player/Announcement.h"
#include "player/DisplayLine.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using FileFailure::Reason;

namespace {

// Holds copies of what a message box showed, because the box itself may be gone by the time the
// blocked call returns and the test can look.
struct MessageSeen
{
    QString title;
    QString text;
    // Starts as NoIcon, so a box that never appeared cannot pass for a warning or an information
    // box.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
};

// Records and closes the next message box.
void captureNextMessage(QObject* owner, MessageSeen& seen)
{
    // Runs while the box is open, inside the call that opened it. It writes through a reference,
    // so seen must live until that call returns. Pressing OK is what lets the call go on.
    onNextModal(owner, [&seen](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box);
        seen = {box->windowTitle(), box->text(), box->icon(), box->standardButtons()};
        box->button(QMessageBox::Ok)->click();
    });
}

// button is the one that caused the event and buttons are those held down afterwards. A move has
// NoButton and the held ones, a release names its button and leaves it out of the held ones.
void sendMouse(QWidget* w, QEvent::Type type, double x, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    const QPointF at(x, 5);
    QMouseEvent e(type, at, w->mapToGlobal(at), button, buttons, Qt::NoModifier);
    // Delivers the event directly and at once, without looking which widget is under the pointer.
    // Positions beyond the widget's edge therefore still reach it, as in a drag that leaves it.
    QCoreApplication::sendEvent(w, &e);
}

// Compares the whole text, trailing dots included, and returns null if no entry has it.
QAction* menuAction(frmMain& w, const QString& text)
{
    for (QAction* a : w.windowMenu()->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

} // namespace

class TestFrmMain : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestWindows> m_windows;
    // Points into m_windows, so it may be used only between init and cleanup.
    frmMain* w = nullptr;
    FakeMediaPlayer* mp1 = nullptr;

    // Builds the table on each call because the widgets are new in each test. An unknown name
    // gives null, which the caller checks.
    QWidget* control(const QString& name) const
    {
        const QHash<QString, QWidget*> controls{
            {u"cmdPlay"_s, w->cmdPlay}, {u"cmdPause"_s, w->cmdPause}, {u"cmdStop"_s, w->cmdStop},
            {u"cmdPrev"_s, w->cmdPrev}, {u"cmdNext"_s, w->cmdNext},   {u"imgVFD"_s, w->imgVFD},
            {u"lblFile"_s, w->lblFile}, {u"cmdExit"_s, w->cmdExit},   {u"chkPL"_s, w->chkPL},
            {u"cmdSet"_s, w->cmdSet},   {u"Shape1"_s, w->Shape1},
        };
        return controls.value(name);
    }

private Q_SLOTS:
    // Qt Test calls this before each test and again before each data row, so no state is carried
    // over from one row to the next.
    void init()
    {
        m_windows = std::make_unique<TestWindows>();
        w = &m_windows->main;
        mp1 = &m_windows->mp1;
    }

    void cleanup()
    {
        // The windows go before the check below, and w is cleared along with them so that it does
        // not point to a destroyed window.
        m_windows.reset();
        w = nullptr;
        // A modal window that a test waited for did not open.
        QVERIFY(noModalPollLeft(this));
    }

    void controls_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("place");
        QTest::addColumn<QString>("toolTip");
        QTest::addColumn<QString>("text");

        // Lets the rows be written in twips, converting each number by itself: 90, 60, 375, 375
        // becomes a button at 6, 4 that is 25 pixels wide and high.
        const auto row = [](const char* name, int l, int t, int wd, int h, const QString& tip,
                            const QString& text) {
            QTest::newRow(name) << QString::fromLatin1(name)
                                << QRect(twips(l), twips(t), twips(wd), twips(h)) << tip << text;
        };
        row("cmdPlay", 90, 60, 375, 375, u"Play"_s, {});
        row("cmdPause", 450, 60, 375, 375, u"Pause"_s, u"II"_s);
        row("cmdStop", 810, 60, 375, 375, u"Stop"_s, {});
        row("cmdPrev", 1290, 60, 375, 375, u"Previous Track"_s, {});
        row("cmdNext", 1650, 60, 375, 375, u"Next Track"_s, {});
        row("imgVFD", 2130, 60, 2895, 375, {}, {});
        row("lblFile", 2190, 135, 2835, 255, u"Currently played file"_s, u"Vandrel 1.1.0"_s);
        row("cmdExit", 5040, 10000, 375, 315, {}, u"x"_s);
        row("chkPL", 5080, 60, 560, 375, u"Show/Hide the Playlist window"_s, u"PL"_s);
        row("cmdSet", 5630, 60, 560, 375, u"Open Setup"_s, u"Set"_s);
        // Begins left of the window: -380 + 495 leaves 115 twips of its width inside.
        row("Shape1", -380, 510, 495, 375, {}, {});
    }

    void controls()
    {
        QFETCH(QString, name);
        QFETCH(QRect, place);
        QFETCH(QString, toolTip);
        QFETCH(QString, text);

        QWidget* c = control(name);
        QVERIFY(c);
        // Geometry is relative to the parent, so the place of the main window on the screen does
        // not matter here.
        QCOMPARE(c->geometry(), place);
        QCOMPARE(c->toolTip(), toolTip);
        // Buttons and labels are compared by their text. A label that carries a picture, such as
        // imgVFD, is left out, as it has no text to compare.
        if (auto* button = qobject_cast<QAbstractButton*>(c)) {
            QCOMPARE(button->text(), text);
            // Buttons without a caption carry the style's media symbol.
            QCOMPARE(button->icon().isNull(), !text.isEmpty());
        } else if (auto* label = qobject_cast<QLabel*>(c); label && label->pixmap().isNull()) {
            QCOMPARE(label->text(), text);
        }
    }

    void window()
    {
        QCOMPARE(w->windowTitle(), u"Vandrel"_s);
        QCOMPARE(w->size(), QSize(420, 55));
        QCOMPARE(w->minimumSize(), w->maximumSize());
        QVERIFY(w->windowFlags() & Qt::WindowMinimizeButtonHint);
        // The window can be minimized but not maximized, which fits the fixed size checked above.
        QVERIFY(!(w->windowFlags() & Qt::WindowMaximizeButtonHint));
        // 1140 and 1320 twips make the point 76, 88.
        QCOMPARE(w->pos(), QPoint(twips(1140), twips(1320)));
        QCOMPARE(w->palette().color(QPalette::Window), QColor(Qt::white));
        QVERIFY(w->autoFillBackground());
        QVERIFY(w->chkPL->isCheckable());
        QVERIFY(!w->chkPL->isChecked());
        for (QPushButton* b : {w->cmdPause, w->chkPL, w->cmdSet})
            QVERIFY(b->font().bold());
        // Below the client area: never seen, yet Esc reaches it.
        QVERIFY(w->cmdExit->geometry().top() >= w->height());
    }

    void display()
    {
        QLabel* l = w->lblFile;
        QCOMPARE(l->font().family(), u"Courier New"_s);
        QCOMPARE(l->font().pointSizeF(), 9.0);
        QCOMPARE(l->palette().color(QPalette::WindowText), QColor(0, 255, 0));
        QCOMPARE(l->alignment(), Qt::AlignCenter);
        QVERIFY(!l->autoFillBackground());
        // Above the panel, so the panel shows through.
        const QObjectList order = w->children();
        // Siblings are drawn in the order of the child list, so a later index means further in
        // front.
        QVERIFY(order.indexOf(l) > order.indexOf(w->imgVFD));

        w->setDisplayText(u"1. Rock & Roll"_s);
        // The ampersand must come through as typed. Plain text format also keeps a title with
        // angle brackets from being read as markup.
        QCOMPARE(l->text(), u"1. Rock & Roll"_s);
        QCOMPARE(l->textFormat(), Qt::PlainText);

        const QImage panel = w->imgVFD->pixmap().toImage();
        // 2895 by 375 twips, the size of imgVFD in the table above, so the picture fills its label
        // exactly.
        QCOMPARE(panel.size(), QSize(193, 25));
        // Samples column 96, the middle of 193, once in the top row and once in row 15. The
        // comparisons ask for a lighter edge and a blue-green body without fixing exact colours.
        const QColor edge = panel.pixelColor(96, 0);
        const QColor body = panel.pixelColor(96, 15);
        QVERIFY(edge.lightness() > body.lightness());
        QVERIFY(body.green() > body.red() && body.blue() > body.red());

        // The arrow stays until setScrollPointer is called; the window does not show the sizing
        // pointer by itself.
        QCOMPARE(l->cursor().shape(), Qt::ArrowCursor);
        w->setScrollPointer();
        QCOMPARE(l->cursor().shape(), Qt::SizeHorCursor);
    }

    // The visible part of the track text is cut by its drawn width, so the time stays whole;
    // Latin keeps its 18 characters.
    void displayKeepsTheTimeWhole_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("Latin") << u"Kraftwerk - Das Model"_s;
        QTest::newRow("Chinese") << u"周杰伦 - 晴天晴天晴天晴天"_s;
        QTest::newRow("Japanese and Latin") << u"宇多田ヒカル - First Love"_s;
        QTest::newRow("Korean") << u"방탄소년단 - 봄날 봄날"_s;
    }
    void displayKeepsTheTimeWhole()
    {
        QFETCH(QString, name);
        int c = 1;
        // 83.7 seconds must read 01:23: the fraction is dropped, as rounding would give 01:24.
        const QString line = DisplayLine::line(DisplayLine::trackText(0, name), c, 83.7);
        w->setDisplayText(line);
        const QString shown = w->lblFile->text();
        QVERIFY2(shown.endsWith(u" (01:23)"_s), qPrintable(shown));
        // Measured with the label's own font. The number of characters says little here, because
        // Chinese, Japanese and Korean signs are drawn wider than Latin ones.
        QVERIFY2(QFontMetrics(w->lblFile->font()).horizontalAdvance(shown) <=
                     w->lblFile->contentsRect().width(),
                 qPrintable(shown));
        // The time with its blank and brackets, " (01:23)", has 8 characters. What remains without
        // them must be the beginning of the uncut line, so the text is shortened at its end and
        // not altered.
        QVERIFY(line.startsWith(shown.chopped(8)));
        // The Latin row must fit without any cut, which shows that shortening sets in only when
        // the width calls for it.
        if (qstrcmp(QTest::currentDataTag(), "Latin") == 0)
            QCOMPARE(shown, line);
    }

    void startup()
    {
        FakeSpeechCharacter spk;
        const ShowState state;
        prepareCharacter(spk, state);
        // Loading comes first and StopAll second; the log compares the order as well as the calls.
        QCOMPARE(spk.log, (QStringList{u"Load "_s + speechCharacterId, u"StopAll"_s}));
        QCOMPARE(state.ag(), speechCharacterId);
        QCOMPARE(state.i(), -1);
        QCOMPARE(state.RefTime(), 0.2);
        w->startup();
        QVERIFY(w->isVisible());
        // startup creates the setup window but leaves it hidden until it is asked for.
        QVERIFY(w->setupWindow());
        QVERIFY(!w->setupWindow()->isVisible());

        // Separators are written as a dash, so a single comparison covers the entries, their order
        // and their grouping.
        QStringList items;
        for (QAction* a : w->windowMenu()->actions())
            items << (a->isSeparator() ? u"-"_s : a->text());
        QCOMPARE(items,
                 (QStringList{u"Minimize"_s, u"Close"_s, u"-"_s, u"Show Setup"_s, u"Start at..."_s,
                              u"Broadcast..."_s, u"-"_s, u"About Vandrel..."_s}));
    }

    void startupWithoutCharacter()
    {
        FakeSpeechCharacter spk;
        // Makes the fake refuse to load. StopAll is still expected after the failed load, so the
        // preparation must not break off there.
        spk.loadable = false;
        prepareCharacter(spk, ShowState());
        QCOMPARE(spk.log, (QStringList{u"Load "_s + speechCharacterId, u"StopAll"_s}));
    }

    void startupCaption()
    {
        // Started before startup, so the measured time cannot come out shorter than the window's
        // own timer.
        QElapsedTimer since;
        since.start();
        QCOMPARE(w->lblFile->text(), u"Vandrel 1.1.0"_s);
        w->startup();
        // What the display shows at the 2 s mark is replaced once.
        w->setDisplayText(u"1. Early"_s);
        QTRY_COMPARE_WITH_TIMEOUT(w->lblFile->text(), u"(no file loaded)"_s, 4000);
        // An ordinary Qt timer may fire up to 5 percent early, which is 100 ms of 2 seconds, hence
        // 1900 and not 2000.
        QVERIFY(since.elapsed() >= 1900);
        QVERIFY(!w->tmrStartup->isActive());
        w->setDisplayText(u"1. Later"_s);
        // Waits longer than another 2 seconds, so a timer that repeated would have overwritten the
        // text by now.
        QTest::qWait(2300);
        QCOMPARE(w->lblFile->text(), u"1. Later"_s);
    }

    void aboutbox()
    {
        w->startup();
        MessageSeen seen;
        // Has to come before aboutbox, which does not return until its box is closed.
        captureNextMessage(this, seen);
        w->aboutbox();
        QCOMPARE(seen.title, u"About Vandrel 1.1.0"_s);
        const QStringList lines = seen.text.split(u'\n');
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[0].contains(u"Vandrel developers"_s));
        QVERIFY(lines[1].isEmpty());
        QVERIFY(lines[2].contains(u"latest version"_s));
        QVERIFY(lines[2].contains(u"https://vandrel.example.org"_s));
        QCOMPARE(seen.icon, QMessageBox::Information);
        QCOMPARE(seen.buttons, QMessageBox::Ok);
    }

    // An invalid QTime marks the rows where the input must be refused. Midnight is a valid time
    // although it is all zeros, so the test has to ask isValid and not compare with zero.
    void startAt_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QTime>("chosen");
        QTest::newRow("HH:MM") << u"20:15"_s << QTime(20, 15);
        QTest::newRow("midnight") << u"00:00"_s << QTime(0, 0);
        QTest::newRow("not a time") << u"soon"_s << QTime();
        QTest::newRow("no such hour") << u"25:00"_s << QTime();
        QTest::newRow("seconds") << u"20:15:30"_s << QTime();
    }
    void startAt()
    {
        QFETCH(QString, typed);
        QFETCH(QTime, chosen);
        FakeMessages messages;
        w->setMessages(messages);
        w->startup();
        // Created before the menu entry is used, as a spy records only signals emitted after it
        // was connected.
        QSignalSpy chosenSpy(w, &frmMain::startTimeChosen);
        QString title;
        QString suggested;
        onNextModal(this, [&](QWidget* modal) {
            auto* ask = qobject_cast<QInputDialog*>(modal);
            QVERIFY(ask);
            title = ask->windowTitle();
            suggested = ask->textValue();
            ask->setTextValue(typed);
            ask->accept();
        });
        // Returns only after the input dialog has closed, so title and suggested are filled in by
        // the next line.
        menuAction(*w, u"Start at..."_s)->trigger();
        QCOMPARE(title, u"Start at"_s);
        // The next full hour is offered.
        QCOMPARE(suggested, QTime::currentTime().addSecs(3600).toString(u"HH:00"_s));
        if (chosen.isValid()) {
            QVERIFY(messages.shown.isEmpty());
            QCOMPARE(chosenSpy.size(), 1);
            QCOMPARE(chosenSpy.at(0).at(0).value<QTime>(), chosen);
            return;
        }
        // A refused input sends no signal and leads to one message, which quotes what was typed
        // and names the expected format.
        QCOMPARE(chosenSpy.size(), 0);
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown[0].title, u"Start at"_s);
        QVERIFY(messages.shown[0].text.contains(typed));
        QVERIFY(messages.shown[0].text.contains(u"HH:MM"_s));
    }

    void startAtCancelled()
    {
        FakeMessages messages;
        w->setMessages(messages);
        w->startup();
        QSignalSpy chosenSpy(w, &frmMain::startTimeChosen);
        onNextModal(this, [](QWidget* modal) {
            auto* ask = qobject_cast<QInputDialog*>(modal);
            QVERIFY(ask);
            // A valid time is typed on purpose, so that the missing signal is due to the
            // cancelling and not to the input.
            ask->setTextValue(u"20:15"_s);
            ask->reject();
        });
        menuAction(*w, u"Start at..."_s)->trigger();
        QCOMPARE(chosenSpy.size(), 0);
        QVERIFY(messages.shown.isEmpty());
    }

    void menuCommands()
    {
        w->startup();
        MessageSeen seen;
        captureNextMessage(this, seen);
        menuAction(*w, u"About Vandrel..."_s)->trigger();
        QCOMPARE(seen.title, u"About Vandrel 1.1.0"_s);

        // Counts clicks of the button although the menu entry is used, which shows that the entry
        // works by way of the button.
        QSignalSpy set(w->cmdSet, &QPushButton::clicked);
        // The Set command waits in its dialog until the dialog is hidden.
        QString dialogTitle;
        onNextModal(this, [&](QWidget* modal) {
            QCOMPARE(modal, w->setupWindow());
            dialogTitle = modal->windowTitle();
            // Cancel hides the dialog, and only then does the triggered menu entry return.
            w->setupWindow()->cmdCancel->click();
        });
        menuAction(*w, u"Show Setup"_s)->trigger();
        QCOMPARE(set.size(), 1);
        QCOMPARE(dialogTitle, u"Settings"_s);
        QVERIFY(!w->setupWindow()->isVisible());

        menuAction(*w, u"Minimize"_s)->trigger();
        QVERIFY(w->isMinimized());
    }

    void menuOpensOnBackgroundOnly_data()
    {
        QTest::addColumn<int>("reason");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<bool>("opens");

        QTest::newRow("right-click between buttons and display")
            << int(QContextMenuEvent::Mouse) << QPoint(138, 10) << true;
        // The points are in pixels of the window. cmdNext ends at 2025 twips, which is 135 pixels,
        // and the panel begins at 142, so x = 138 in the row above hits bare background, while x =
        // 200 lies on the track text and x = 10 on cmdPlay.
        QTest::newRow("right-click on the display")
            << int(QContextMenuEvent::Mouse) << QPoint(200, 15) << false;
        QTest::newRow("right-click on a button")
            << int(QContextMenuEvent::Mouse) << QPoint(10, 10) << false;
        // Same point as the row above but another reason: a menu asked for by key opens even with
        // the position on a button.
        QTest::newRow("Menu key") << int(QContextMenuEvent::Keyboard) << QPoint(10, 10) << true;
    }

    void menuOpensOnBackgroundOnly()
    {
        QFETCH(int, reason);
        QFETCH(QPoint, at);
        QFETCH(bool, opens);

        w->startup();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // childAt gives null on bare background, in which case the window itself is the target.
        // The event has to go to the child, as a real right-click would, so that the child can
        // decide whether it is passed on to the window.
        QWidget* target = w->childAt(at) ? w->childAt(at) : w;
        QContextMenuEvent e(QContextMenuEvent::Reason(reason), target->mapFrom(w, at),
                            w->mapToGlobal(at));
        QCoreApplication::sendEvent(target, &e);
        QCOMPARE(w->windowMenu()->isVisible(), opens);
        w->windowMenu()->hide();
    }

    void fileError_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<Reason>("reason");
        QTest::addColumn<QString>("extra");
        // Shared by two rows with different reasons, Missing and Unknown, so it is the form of the
        // path that brings up this sentence and not the reason.
        const QString windows = u"\n\nThis is a Windows path, which cannot exist on this system."_s;
        QTest::newRow("local") << u"/music/a & b.mp3"_s << Reason::Unknown << QString();
        QTest::newRow("stream") << u"http://127.0.0.1:9/gone.mp3"_s << Reason::Unknown << QString();
        QTest::newRow("Windows drive") << u"C:\\Music\\a.mp3"_s << Reason::Missing << windows;
        QTest::newRow("Windows share") << u"\\\\server\\a.mp3"_s << Reason::Unknown << windows;
        // The message itself says that much.
        QTest::newRow("missing") << u"/music/gone.mp3"_s << Reason::Missing << QString();
        QTest::newRow("empty") << u"/music/empty.mp3"_s << Reason::Empty
                               << u"\n\nThe file is empty."_s;
        QTest::newRow("no audio") << u"/music/garbage.mp3"_s << Reason::NoAudio
                                  << u"\n\nThe file holds no audio that can be decoded."_s;
        QTest::newRow("unreadable") << u"/music/locked.mp3"_s << Reason::Unreadable
                                    << u"\n\nThe file cannot be read: permission denied."_s;
        QTest::newRow("not regular")
            << u"/music/pipe.mp3"_s << Reason::NotRegular
            << u"\n\nThis is not a regular file but a folder, a named pipe or a device, which "
               "cannot be played."_s;
        QTest::newRow("no output") << u"/music/a.mp3"_s << Reason::NoOutput
                                   << u"\n\nThere is no sound output to play it on."_s;
    }

    void fileError()
    {
        QFETCH(QString, path);
        QFETCH(Reason, reason);
        QFETCH(QString, extra);
        MessageSeen seen;
        captureNextMessage(this, seen);
        w->showFileError(path, reason);
        QCOMPARE(seen.title, u"File not found"_s);
        // Compares the whole text: the fixed part with the path in quotes, then the explanation.
        // For an unknown or missing file with an ordinary path nothing is added.
        QCOMPARE(seen.text, u"The File\n\n\""_s + path +
                                u"\"\n\ncould not be found. Please make sure that all M3U "
                                "playlists you import contain absolute paths."_s +
                                extra);
        QCOMPARE(seen.icon, QMessageBox::Warning);
        QCOMPARE(seen.buttons, QMessageBox::Ok);
    }

    // Failures while the message is up join it, each caller waiting until it is dismissed;
    // the next failure after that has a message of its own.
    void laterFailuresJoinTheOpenMessage()
    {
        // a.mp3 is listed here although it is also the first failure. The expected text names it
        // once and does not say that it is empty, so a path already in the message is not added
        // again.
        const QList<FileErrorBox::Failed> later{{u"/music/b.mp3"_s, Reason::NoAudio},
                                                {u"/music/a.mp3"_s, Reason::Empty},
                                                {u"C:\\c.mp3"_s, Reason::Missing}};
        QStringList returned;
        int shown = 0;
        QString text;
        // Reports one failure per step, each from inside the event loop of the message opened or
        // joined by the step before. With three entries, steps 0 to 2 report and step 3 counts the
        // boxes and closes the message.
        std::function<void(qsizetype)> fail = [&](qsizetype k) {
            // k is copied because the timer runs after this call has returned and its parameter is
            // gone. The other names are captured by reference and belong to the test function,
            // which is still waiting.
            QTimer::singleShot(0, this, [&, k] {
                if (k < later.size()) {
                    // The next step is queued first, because showFileError does not return until
                    // the message is dismissed. Queued afterwards, it would never run while the
                    // message is open.
                    fail(k + 1);
                    w->showFileError(later[k].path, later[k].reason);
                    returned << later[k].path;
                    return;
                }
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible()) {
                        ++shown;
                        text = box->text();
                    }
                // Closing this one box releases the first caller and the three that joined it.
                QApplication::activeModalWidget()->close();
            });
        };
        // Begins the chain only once the first message is open, so that the later failures have
        // something to join.
        onNextModal(this, [&](QWidget*) { fail(0); });
        w->showFileError(u"/music/a.mp3"_s, Reason::Unknown);
        // The innermost caller goes on first.
        QCOMPARE(returned, (QStringList{u"C:\\c.mp3"_s, u"/music/a.mp3"_s, u"/music/b.mp3"_s}));
        QCOMPARE(shown, 1);
        QCOMPARE(text,
                 u"The Files\n\n\"/music/a.mp3\"\n\"/music/b.mp3\"\n\"C:\\c.mp3\"\n\ncould not be "
                 "found. Please make sure that all M3U playlists you import contain absolute "
                 "paths.\n\n\"/music/b.mp3\": The file holds no audio that can be decoded.\n"
                 "\"C:\\c.mp3\": This is a Windows path, which cannot exist on this system."_s);

        MessageSeen seen;
        captureNextMessage(this, seen);
        w->showFileError(u"/music/d.mp3"_s, Reason::Unknown);
        // Back to the wording for a single file, so the list of the earlier message was cleared
        // when it closed.
        QVERIFY(seen.text.startsWith(u"The File\n\n\"/music/d.mp3\"\n\n"_s));
    }

    void heldByModalOpenedLater()
    {
        // held() is judged from this point: a modal window that opens later holds the sequence,
        // and one that was already open does not.
        w->sequenceStarted();
        QVERIFY(!w->held());

        bool heldInside = false;
        // Begins as the opposite of the expected value, so the check also fails if the dialog's
        // code did not run.
        bool heldAfterRestart = true;
        onNextModal(this, [&](QWidget* modal) {
            heldInside = w->held();
            // A sequence started from inside the dialog runs while the dialog stays open.
            w->sequenceStarted();
            heldAfterRestart = w->held();
            modal->close();
        });
        QDialog dialog(w);
        dialog.exec();
        QVERIFY(heldInside);
        QVERIFY(!heldAfterRestart);
        QVERIFY(!w->held());

        // The same dialog opened again after it closed holds the sequence started under it.
        bool heldWhenReopened = false;
        onNextModal(this, [&](QWidget* modal) {
            heldWhenReopened = w->held();
            modal->close();
        });
        // Runs the same QDialog object again. The sequence began while it was open the first time,
        // so the window must tell two openings apart and not just remember the object.
        dialog.exec();
        QVERIFY(heldWhenReopened);
    }

    // Once per outage: the notice goes when the sound is back, and the next outage tells again.
    void noAudioOutputToldOncePerOutage()
    {
        // Counts visible boxes only, since a closed one may still be in the list of top-level
        // widgets until it is deleted.
        const auto shown = [] {
            QList<QMessageBox*> boxes;
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible())
                    boxes << box;
            return boxes;
        };
        w->startup();
        w->noAudioOutput();
        w->noAudioOutput();
        QList<QMessageBox*> boxes = shown();
        QCOMPARE(boxes.size(), 1);
        // The two calls above produced one notice, so the second call did not open another.
        QVERIFY(boxes[0]->text().contains(u"No audio output"_s));
        // Playback is not held by it.
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        w->sequenceStarted();
        QVERIFY(!w->held());

        // Dismissed by the user, it stays away while the outage lasts.
        boxes[0]->close();
        w->noAudioOutput();
        QVERIFY(shown().isEmpty());

        // Ends the outage, and with it the silence that followed the user's closing of the notice.
        w->audioOutputBack();
        w->noAudioOutput();
        QCOMPARE(shown().size(), 1);
        w->audioOutputBack();
        // Waits for the notice to go, as it need not vanish within the call itself.
        QTRY_VERIFY(shown().isEmpty());
    }

    // The display tells what the mouse does on it; the show's state follows.
    void displayDrag()
    {
        // One list for the three signals, so that their order is compared too.
        QStringList told;
        connect(w, &frmMain::displayPressed, this,
                [&told](double x) { told << u"press %1"_s.arg(x); });
        connect(w, &frmMain::displayDragged, this, [&told](double x, Qt::MouseButtons buttons) {
            // Qt counts the left button as 1 and the right one as 2, which explains the last
            // figures in the expected strings.
            told << u"drag %1 %2"_s.arg(x).arg(buttons.toInt());
        });
        connect(w, &frmMain::displayReleased, this, [&told] { told << u"release"_s; });
        sendMouse(w->lblFile, QEvent::MouseButtonPress, 10, Qt::LeftButton, Qt::LeftButton);
        sendMouse(w->lblFile, QEvent::MouseMove, 160, Qt::NoButton, Qt::LeftButton);
        sendMouse(w->lblFile, QEvent::MouseButtonRelease, 160, Qt::LeftButton, Qt::NoButton);
        // Qt sends a double click in place of the second press, so the display has to report it as
        // a press for the drag after it to have a beginning.
        sendMouse(w->lblFile, QEvent::MouseButtonDblClick, 20, Qt::RightButton, Qt::RightButton);
        // The label is 2835 twips wide, which is 189 pixels. 400 lies outside and is still passed
        // on unchanged.
        sendMouse(w->lblFile, QEvent::MouseMove, 400, Qt::NoButton, Qt::RightButton);
        QCOMPARE(told, (QStringList{u"press 10"_s, u"drag 160 1"_s, u"release"_s, u"press 20"_s,
                                    u"drag 400 2"_s}));
    }

    void positionBar()
    {
        QSlider* bar = w->positionBar;
        QCOMPARE(bar->toolTip(), u"Positioning bar"_s);
        QCOMPARE(bar->geometry().top(), twips(510));
        QCOMPARE(bar->geometry().left(), twips(70));
        // QRect::bottom is the last row inside the rectangle, hence height - 1, which is 54 in a
        // window of 55.
        QCOMPARE(bar->geometry().bottom(), w->height() - 1);
        // Its end cap inside the window, as far from the right edge as it is from the left.
        QCOMPARE(w->width() - 1 - bar->geometry().right(), bar->geometry().left());

        // Nothing plays: no refresh runs.
        w->watchPosition();
        QVERIFY(!w->tmrPosition->isActive());

        mp1->duration = 120;
        mp1->position = 30;
        mp1->state = IMediaPlayer::Playing;
        // The player was changed behind the window's back. Setting the display text is what makes
        // the window look at it again and start the refresh.
        w->setDisplayText(u"1. Song"_s);
        QVERIFY(w->tmrPosition->isActive());
        // The bar counts in milliseconds and the player in seconds, so 120 becomes 120000 and 31.5
        // below becomes 31500.
        QCOMPARE(bar->maximum(), 120000);
        QCOMPARE(bar->value(), 30000);
        mp1->position = 31.5;
        QTRY_COMPARE(bar->value(), 31500);
        // When the refresh moves the bar, this must not be taken for a user's move, or each tick
        // would make the player seek.
        QVERIFY(!mp1->log.join(u' ').contains(u"CurrentPosition"_s));

        // Dragging seeks once, when the thumb is let go.
        bar->setSliderDown(true);
        bar->setValue(60000);
        QVERIFY(!mp1->log.join(u' ').contains(u"CurrentPosition"_s));
        bar->setSliderDown(false);
        // The value of 60000 goes back to the player as 60 seconds.
        QCOMPARE(mp1->log.last(), u"CurrentPosition=60"_s);

        // A click beside the thumb seeks as well.
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        // How far a click moves the bar depends on its page step, so only the beginning of the new
        // position is checked.
        QVERIFY(mp1->log.last().startsWith(u"CurrentPosition=6"_s));

        mp1->state = IMediaPlayer::Stopped;
        mp1->position = 0;
        QTRY_VERIFY(!w->tmrPosition->isActive());
        QCOMPARE(bar->value(), 0);
    }

    void transportStartsPositionRefresh()
    {
        mp1->duration = 10;
        // Plays the part of the code that answers the button: the player changes its state during
        // the click. The refresh is then waited for, as it need not have started when click
        // returns.
        connect(w->cmdPause, &QPushButton::clicked, this,
                [this] { mp1->state = IMediaPlayer::Playing; });
        w->cmdPause->click();
        QTRY_VERIFY(w->tmrPosition->isActive());
        mp1->state = IMediaPlayer::Paused;
        QTRY_VERIFY(!w->tmrPosition->isActive());
    }

    // The refresh rests during a pause; what stops the player then still brings the bar to 0.
    void stopAfterPauseEmptiesTheBar_data()
    {
        QTest::addColumn<bool>("byStop");
        QTest::newRow("Stop") << true;
        QTest::newRow("the display's next text") << false;
    }

    void stopAfterPauseEmptiesTheBar()
    {
        QFETCH(bool, byStop);

        mp1->duration = 60;
        mp1->position = 7.5;
        mp1->state = IMediaPlayer::Playing;
        w->setDisplayText(u"1. Song"_s);
        QCOMPARE(w->positionBar->value(), 7500);
        mp1->state = IMediaPlayer::Paused;
        QTRY_VERIFY(!w->tmrPosition->isActive());
        // A pause stops the refresh but leaves the bar where it was.
        QCOMPARE(w->positionBar->value(), 7500);

        mp1->state = IMediaPlayer::Stopped;
        // The refresh is no longer running, so nothing notices this change by itself. It takes the
        // Stop button or the next display text to make the window read the player again.
        mp1->position = 0;
        if (byStop)
            w->cmdStop->click();
        else
            w->setDisplayText(u"2. Next Song"_s);
        QTRY_COMPARE(w->positionBar->value(), 0);
        // The range shrinks to nothing although the fake player still reports a duration of 60, so
        // the stopped state counts and not the duration.
        QCOMPARE(w->positionBar->maximum(), 0);
        QVERIFY(!w->tmrPosition->isActive());
    }

    void publicOperations()
    {
        QSignalSpy play(w->cmdPlay, &QPushButton::clicked);
        // Goes through the button's clicked signal, so whatever is connected to the button also
        // runs for a call from code.
        w->ClickPlay();
        QCOMPARE(play.size(), 1);
        QCOMPARE(w->playerWidget(), w);
        QCOMPARE(w->playerFrame(), w->frameGeometry());
    }
};

QTEST_MAIN(TestFrmMain)
#include "tst_frmmain.moc"
