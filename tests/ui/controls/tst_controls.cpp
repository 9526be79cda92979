// The window controls: exact texts, handlers run for changes by code, the list's rows, cells,
// range checks, hooks and selection, and edge locking on resize.
#include "ui/controls/Controls.h"

#include "support/ui/ListBoxes.h"
#include "support/ui/UiTestMain.h"
#include "support/ui/Widgets.h"

#include <QAbstractProxyModel>
#include <QApplication>
#include <QButtonGroup>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSet>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>
#include <stdexcept>

// Qt Test runs each private slot as one test, and a slot ending in _data fills the rows for the
// slot of the same name without that suffix. Q_OBJECT and the moc include at the end of the file
// give the slots their meta-object.
class TestControls : public QObject
{
    Q_OBJECT

private slots:
    // Takes a flag for multi-line and a text, and checks that text() returns the text exactly
    // while the editor may show it with different line breaks.
    void editFieldKeepsExactText_data();
    void editFieldKeepsExactText();
    void editFieldUserEditsUseTheFieldsLineEnd_data();
    void editFieldUserEditsUseTheFieldsLineEnd();
    void editFieldAppendJoinsSplitCrLf();
    void editFieldSingleLineUserTyping();
    void editFieldFocusEvents();
    void editFieldLostFocusOnlyWithinItsWindow();
    void editFieldTakesClicksAndTyping_data();
    void editFieldTakesClicksAndTyping();
    void editFieldPasswordMasksButKeepsText();

    // Button-like controls. The checks count their Action or Change signals for changes made by
    // code and for changes made by the user.
    void checkBoxActionOnEveryChangeByCode();
    void radioButtonsActionOnBecomingOnAndGroup();
    void radioButtonTurnedOffByCode();
    void popupMenuChangeFromCodeAndRange();
    void bevelButtonMenuPick();
    void bevelButtonWithoutMenuClicks();
    void staticTextShowsLineBreaksAsPlainText();
    void captionsShowAmpersand();
    void defaultButtonTakesReturnLeftByTheField();

    // List box checks, on rows held by a ten-column model of which only the six headed columns are
    // shown.
    void listBoxHiddenCells();
    void listBoxRangeChecksThrow_data();
    void listBoxRangeChecksThrow();
    void listBoxRemoveRowShiftsRowsAndSelection();
    void listBoxSelection();
    void listBoxClickCellRunsHookThenSelects();
    void listBoxHookCanStopSelection();
    void listBoxHookExceptionPropagates();
    void listBoxMouseClickAndDoubleClick();
    void listBoxPaintHookPerShownCell();
    void listBoxSelectionHighlightOverHookColour();
    void listBoxCellWriteRedrawsRow_data();
    void listBoxCellWriteRedrawsRow();
    void listBoxColumnWidthsShareTheWidth();
    void listBoxShowsAnOutsideModel();
    void listBoxFollowsRowsTheOutsideModelChanges();

    // Each row of anchoringFollowsResize gives an edge set and the rectangle the control must
    // reach after its parent grows.
    void anchoringFollowsResize_data();
    void anchoringFollowsResize();
    void anchoringInsideTabPage();
};

// Shows `window` as the active window, as a click on it makes it; false when it did not become active.
static bool showActive(QWidget& window)
{
    // Activation is asked for directly because showing alone may leave the window inactive, and
    // then focus checks would wait on a window that has no keyboard focus.
    window.show();
    QApplication::setActiveWindow(&window);
    // Waits up to Qt Test's default timeout and returns false if activation never comes, so
    // callers wrap the call in QVERIFY.
    return QTest::qWaitForWindowActive(&window);
}

// Returns what the inner editor displays, as opposed to field.text(), which these checks treat as
// the stored text. A field counts as multi-line when textEditOf gives a non-null editor; otherwise
// its line edit is read.
static QString shown(const EditField& field)
{
    if (const QPlainTextEdit* multi = testsupport::textEditOf(field))
        return multi->toPlainText();
    return testsupport::lineEditOf(field)->text();
}

// The display column is compared only for multi-line rows. Traced for "multi mixed": "a\r\r\nb\nc"
// has a lone CR, then CRLF, then LF, and each becomes one "\n", so the editor shows "a\n\nb\nc".
void TestControls::editFieldKeepsExactText_data()
{
    QTest::addColumn<bool>("multi");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("display");
    QTest::newRow("multi CR") << true << "one\rtwo\r"
                              << "one\ntwo\n";
    QTest::newRow("multi CRLF") << true << "one\r\ntwo"
                                << "one\ntwo";
    QTest::newRow("multi LF") << true << "one\ntwo"
                              << "one\ntwo";
    QTest::newRow("multi mixed") << true << "a\r\r\nb\nc"
                                 << "a\n\nb\nc";
    // Single-line rows keep CR and CRLF in the text exactly as given. The display column here only
    // mirrors the text and is never compared.
    QTest::newRow("single CR") << false << "12\r34"
                               << "12\r34";
    QTest::newRow("single CRLF") << false << "x\r\n"
                                 << "x\r\n";
}

// Checks that the stored text round-trips unchanged, that the first setText emits exactly one
// TextChange, and that a second setText with the same text emits none.
void TestControls::editFieldKeepsExactText()
{
    QFETCH(bool, multi);
    QFETCH(QString, text);
    QFETCH(QString, display);
    QWidget window;
    EditField field(QStringLiteral("f"), &window, multi ? EditField::Lines::Multi : EditField::Lines::Single);
    // The spy is made before the first setText, so that first set is counted and the count must
    // stay at 1 after the repeat.
    QSignalSpy changes(&field, &EditField::TextChange);
    field.setText(text);
    QCOMPARE(field.text(), text);
    QCOMPARE(changes.count(), 1);
    if (multi)
        QCOMPARE(shown(field), display);
    field.setText(text);
    QCOMPARE(changes.count(), 1);
    // The name given to the constructor becomes the Qt objectName.
    QCOMPARE(field.objectName(), QStringLiteral("f"));
}

// The after text shows that the Return typed by the user is stored with the line end already found
// in before. When before has no line end, as in "none: CR", CR is used.
void TestControls::editFieldUserEditsUseTheFieldsLineEnd_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::newRow("CR") << "one\rtwo"
                        << "one\rtwox\ry";
    QTest::newRow("CRLF") << "one\r\ntwo"
                          << "one\r\ntwox\r\ny";
    QTest::newRow("LF") << "one\ntwo"
                        << "one\ntwox\ny";
    QTest::newRow("none: CR") << "two"
                              << "twox\ry";
}

void TestControls::editFieldUserEditsUseTheFieldsLineEnd()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QWidget window;
    EditField field(QStringLiteral("f"), &window, EditField::Lines::Multi);
    // The text is set before the spy exists, so only the three keystrokes are counted.
    field.setText(before);
    QSignalSpy changes(&field, &EditField::TextChange);
    // Moves the cursor to the end so that x, Return and y go after "two" and not at the start of
    // the text.
    testsupport::textEditOf(field)->moveCursor(QTextCursor::End);
    QTest::keyClicks(testsupport::textEditOf(field), QStringLiteral("x"));
    QTest::keyClick(testsupport::textEditOf(field), Qt::Key_Return);
    QTest::keyClicks(testsupport::textEditOf(field), QStringLiteral("y"));
    QCOMPARE(field.text(), after);
    // One change per key: x, Return and y give three.
    QCOMPARE(changes.count(), 3);
}

// The first setText ends with CR and the next append starts with LF. The stored text keeps that
// pair as a single "\r\n", and the display shows one break there, not two.
void TestControls::editFieldAppendJoinsSplitCrLf()
{
    QWidget window;
    EditField field(QStringLiteral("status"), &window, EditField::Lines::Multi);
    QSignalSpy changes(&field, &EditField::TextChange);
    field.setText(QStringLiteral("Stage 1\r"));
    field.appendText(QStringLiteral("\nItem updated successfully"));
    // A lone CR appended after ordinary text becomes a line break of its own in the display, so
    // "done" shows on a third line.
    field.appendText(QStringLiteral("\rdone"));
    QCOMPARE(field.text(), QStringLiteral("Stage 1\r\nItem updated successfully\rdone"));
    QCOMPARE(shown(field), QStringLiteral("Stage 1\nItem updated successfully\ndone"));
    // Appending an empty string changes nothing and emits no TextChange. The count of 3 is the
    // setText plus the two real appends.
    field.appendText(QString());
    QCOMPARE(changes.count(), 3);
}

// A single-line field reports one change per typed character, and once it is read-only, typed keys
// leave the text as it was.
void TestControls::editFieldSingleLineUserTyping()
{
    QWidget window;
    EditField field(QStringLiteral("item"), &window);
    field.setText(QStringLiteral("12"));
    QSignalSpy changes(&field, &EditField::TextChange);
    // end(false) moves the cursor to the end without selecting, so "34" is appended and does not
    // replace "12".
    testsupport::lineEditOf(field)->end(false);
    QTest::keyClicks(testsupport::lineEditOf(field), QStringLiteral("34"));
    QCOMPARE(field.text(), QStringLiteral("1234"));
    QCOMPARE(changes.count(), 2);
    // After this, typing "5" must be ignored, so the text stays "1234".
    field.setReadOnly(true);
    QTest::keyClicks(testsupport::lineEditOf(field), QStringLiteral("5"));
    QCOMPARE(field.text(), QStringLiteral("1234"));
}

// LostFocus on the first field must fire only when the focus actually leaves it for another field.
// Focus changes arrive through events, hence the QTRY waits.
void TestControls::editFieldFocusEvents()
{
    QWidget window;
    EditField first(QStringLiteral("passwd"), &window);
    EditField second(QStringLiteral("passwd2"), &window);
    second.move(0, 40);
    QVERIFY(showActive(window));
    // Showing the window may already have put the focus into the first field.
    second.setFocus();
    QTRY_VERIFY(testsupport::lineEditOf(second)->hasFocus());
    // The spy starts only after the focus sits in the second field, so the first field gaining
    // focus is not counted as a loss.
    QSignalSpy lostFirst(&first, &EditField::LostFocus);
    first.setFocus();
    QTRY_VERIFY(testsupport::lineEditOf(first)->hasFocus());
    // Gaining focus must not emit LostFocus.
    QCOMPARE(lostFirst.count(), 0);
    second.setFocus();
    // Moving the focus to the second field is the single real loss.
    QTRY_COMPARE(lostFirst.count(), 1);
    QVERIFY(testsupport::lineEditOf(second)->hasFocus());
}

void TestControls::editFieldLostFocusOnlyWithinItsWindow()
{
    // Another window coming to the front is no move out of the field: its handler (which may open a
    // box) must not run then, only when the focus moves to another control of the same window.
    QWidget window;
    EditField field(QStringLiteral("passwd2"), &window);
    EditField next(QStringLiteral("item"), &window);
    next.move(0, 40);
    QVERIFY(showActive(window));
    field.setFocus();
    QTRY_VERIFY(testsupport::lineEditOf(field)->hasFocus());
    QSignalSpy lost(&field, &EditField::LostFocus);

    // A second top-level window becoming active takes the keyboard away from window, yet the spy
    // must still read 0.
    QWidget other;
    QVERIFY(showActive(other));
    QCOMPARE(lost.count(), 0);

    // window is made active again before the move, so the focus change happens inside the active
    // window and counts as leaving the field.
    QVERIFY(showActive(window));
    next.setFocus();
    QTRY_COMPARE(lost.count(), 1);
}

void TestControls::editFieldTakesClicksAndTyping_data()
{
    QTest::addColumn<bool>("multi");
    QTest::newRow("single line") << false;
    QTest::newRow("multi line") << true;
}

void TestControls::editFieldTakesClicksAndTyping()
{
    // A person clicks into the field and types: the editor inside must accept the focus from a click
    // and from the Tab key, whatever the wrapper's own settings are.
    QFETCH(bool, multi);
    QWidget window;
    // The field before this one can take the initial focus, so the click below must move the focus
    // into the field under test.
    EditField before(QStringLiteral("login"), &window);
    EditField field(QStringLiteral("item"), &window, multi ? EditField::Lines::Multi : EditField::Lines::Single);
    field.move(0, 40);
    QVERIFY(showActive(window));
    // The inner editor is a QPlainTextEdit for multi-line fields and a QLineEdit for single-line
    // ones. Both the click and the Tab flag are checked on whichever one is used.
    QWidget* inner = multi ? static_cast<QWidget*>(testsupport::textEditOf(field))
                           : static_cast<QWidget*>(testsupport::lineEditOf(field));
    QVERIFY(inner->focusPolicy() & Qt::ClickFocus);
    QVERIFY(inner->focusPolicy() & Qt::TabFocus);
    // A QPlainTextEdit is a scroll area and takes mouse input on its viewport, so the click goes
    // there. A line edit is clicked directly.
    QWidget* target = multi ? testsupport::textEditOf(field)->viewport() : inner;
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(5, 5));
    QTRY_VERIFY(inner->hasFocus());
    // The keys go to whatever widget holds the focus, so "123" reaching the field shows that the
    // click put the focus in the editor.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("123"));
    QCOMPARE(field.text(), QStringLiteral("123"));
}

// Password mode changes only how the line edit echoes the text. text() still returns the real
// characters.
void TestControls::editFieldPasswordMasksButKeepsText()
{
    QWidget window;
    EditField field(QStringLiteral("passwd"), &window);
    field.setText(QStringLiteral("Secret"));
    // Echo starts as Normal, so the switch to Password is caused by setPassword.
    QCOMPARE(testsupport::lineEditOf(field)->echoMode(), QLineEdit::Normal);
    field.setPassword(true);
    QCOMPARE(testsupport::lineEditOf(field)->echoMode(), QLineEdit::Password);
    QCOMPARE(field.text(), QStringLiteral("Secret"));
}

// Action fires for each change of value made by setValue, and also for a user click. Each step
// here really changes the value, so the count rises by one each time.
void TestControls::checkBoxActionOnEveryChangeByCode()
{
    QWidget window;
    CheckBox box(QStringLiteral("enableauto"), &window, QStringLiteral("Enable Auto-bid"));
    QSignalSpy actions(&box, &CheckBox::Action);
    box.setValue(true);
    QCOMPARE(actions.count(), 1);
    QVERIFY(box.value());
    box.setValue(false);
    QCOMPARE(actions.count(), 2);
    QVERIFY(!box.value());
    box.click(); // the user
    QCOMPARE(actions.count(), 3);
}

// Two radio buttons with the same parent act as one group: turning one on turns the other off.
// Only the button that turns on reports Action.
void TestControls::radioButtonsActionOnBecomingOnAndGroup()
{
    QWidget group;
    RadioButton ebay(QStringLiteral("ebayradio"), &group, QStringLiteral("eBay"));
    RadioButton motors(QStringLiteral("autoradio"), &group, QStringLiteral("eBay Motors"));
    ebay.setValue(true);
    // The spies are created after ebay is turned on, so that first change is not counted.
    QSignalSpy ebayActions(&ebay, &RadioButton::Action);
    QSignalSpy motorsActions(&motors, &RadioButton::Action);
    motors.setValue(true);
    QVERIFY(motors.value());
    QVERIFY(!ebay.value());
    QCOMPARE(motorsActions.count(), 1);
    // ebay was turned off by the switch and must report no Action for it.
    QCOMPARE(ebayActions.count(), 0);
    ebay.click();
    QVERIFY(ebay.value());
    QVERIFY(!motors.value());
    QCOMPARE(ebayActions.count(), 1);
    QCOMPARE(motorsActions.count(), 1);
}

// The QButtonGroup puts a and b in a group of their own, so c turning on must not turn a off.
// setValue(false) must still be able to turn off the button that is on, leaving neither button on.
void TestControls::radioButtonTurnedOffByCode()
{
    QWidget window;
    RadioButton a(QStringLiteral("bide1"), &window);
    RadioButton b(QStringLiteral("bide2"), &window);
    RadioButton c(QStringLiteral("other"), &window);
    // The group is declared after the buttons and is destroyed before them, so it never points to
    // a button that is already gone.
    QButtonGroup group; // a group of their own within the parent's
    group.addButton(&a);
    group.addButton(&b);
    a.setValue(true);
    c.setValue(true); // its own group: leaves a alone
    QVERIFY(a.value());
    a.setValue(false);
    QVERIFY(!a.value());
    QVERIFY(!b.value());
    // b on and then a on must leave only a on, so the pair stays exclusive after a was turned off
    // by code.
    b.setValue(true);
    a.setValue(true);
    QVERIFY(!b.value()); // still exclusive
}

// Adding rows leaves the index at -1 (nothing chosen) and emits no Change. The valid range for
// setListIndex is -1 to listCount()-1.
void TestControls::popupMenuChangeFromCodeAndRange()
{
    QWidget window;
    PopupMenu menu(QStringLiteral("currencypopup"), &window);
    QSignalSpy changes(&menu, &PopupMenu::Change);
    menu.addRows({QStringLiteral("US Dollars"), QStringLiteral("UK Pounds"), QStringLiteral("Canadian Dollars")});
    QCOMPARE(menu.listIndex(), -1);
    QCOMPARE(changes.count(), 0);
    QCOMPARE(menu.listCount(), 3);
    menu.setListIndex(1);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(menu.currentText(), QStringLiteral("UK Pounds"));
    // Adding a fourth row keeps the current index at 1.
    menu.addRows({QStringLiteral("Australian Dollars")});
    QCOMPARE(menu.listIndex(), 1);
    // With four rows the highest index is 3, so 4 is one past the end and must throw
    // std::out_of_range. -2 is below the -1 that means no choice.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, menu.setListIndex(4));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, menu.setListIndex(-2));
    // A call that threw leaves the index as it was.
    QCOMPARE(menu.listIndex(), 1);
    // Clearing the choice with -1 is a change and makes the second Change.
    menu.setListIndex(-1);
    QCOMPARE(changes.count(), 2);
    QCOMPARE(menu.itemText(3), QStringLiteral("Australian Dollars"));
}

// Picking a row by code and triggering a menu action each emit Action and set menuValue to the
// row's position. A row index outside the current menu throws.
void TestControls::bevelButtonMenuPick()
{
    QWidget window;
    BevelButton button(QStringLiteral("searchbutton"), &window, QStringLiteral("Search Similar"));
    // NoFocus keeps this button from taking keyboard focus away from other controls.
    QCOMPARE(button.focusPolicy(), Qt::NoFocus);
    QSignalSpy actions(&button, &BevelButton::Action);
    for (const char* row : {"eBay USA", "eBay UK", "eBay Canada", "eBay Australia"})
        button.addMenuRow(QString::fromLatin1(row));
    QCOMPARE(button.menu()->actions().size(), 4);
    button.pickMenuRow(2);
    QCOMPARE(actions.count(), 1);
    QCOMPARE(button.menuValue(), 2);
    QCOMPARE(button.menu()->actions().at(2)->text(), QStringLiteral("eBay Canada"));
    // Triggering the QAction itself is the path a choice in the open menu takes.
    button.menu()->actions().at(1)->trigger(); // the user's choice in the menu
    QCOMPARE(actions.count(), 2);
    QCOMPARE(button.menuValue(), 1);
    QCOMPARE(button.popupMode(), QToolButton::InstantPopup); // pressing opens the menu
    // Four rows give indices 0 to 3, so 4 throws.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, button.pickMenuRow(4));
    button.deleteAllMenuRows();
    QVERIFY(button.menu()->actions().isEmpty());
    // With the menu emptied, even index 0 is out of range.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, button.pickMenuRow(0));
    button.addMenuRow(QStringLiteral("again"));
    // The re-added row is numbered 0 again, so menuValue counts positions in the current menu and
    // not how many rows were ever added.
    button.menu()->actions().at(0)->trigger();
    QCOMPARE(button.menuValue(), 0);
    QCOMPARE(actions.count(), 3);
}

// With no menu rows, a plain click still emits Action, and menuValue stays -1.
void TestControls::bevelButtonWithoutMenuClicks()
{
    QWidget window;
    BevelButton button(QStringLiteral("BevelButton1"), &window, QStringLiteral("Place Bid Now"));
    QSignalSpy actions(&button, &BevelButton::Action);
    button.click();
    QCOMPARE(actions.count(), 1);
    QCOMPARE(button.menuValue(), -1);
}

// A CR in the given text becomes LF. PlainText format makes "<b>" show as literal characters
// instead of bold.
void TestControls::staticTextShowsLineBreaksAsPlainText()
{
    QWidget window;
    StaticText label(QStringLiteral("StaticText1"), &window, QStringLiteral("Line one\rLine <b>two</b>"));
    QCOMPARE(label.text(), QStringLiteral("Line one\nLine <b>two</b>"));
    QCOMPARE(label.textFormat(), Qt::PlainText);
    label.setTextColor(QColor(0, 64, 128));
    // The colour is set through the palette's WindowText role, which a QLabel uses for its text.
    QCOMPARE(label.palette().color(QPalette::WindowText), QColor(0, 64, 128));
}

// In Qt a single & marks a shortcut letter and "&&" shows a literal ampersand. The controls
// therefore double each & in the text Qt displays, while caption() returns the text as given.
void TestControls::captionsShowAmpersand()
{
    QWidget window;
    PushButton button(QStringLiteral("b"), &window, QStringLiteral("Time & Delay"));
    QCOMPARE(button.caption(), QStringLiteral("Time & Delay"));
    // The qualified call reads the text stored in the base QPushButton, the one Qt draws.
    QCOMPARE(button.QPushButton::text(), QStringLiteral("Time && Delay"));
    TabPanel tabs(QStringLiteral("mainTabPanel"), &window);
    tabs.addPage(QStringLiteral("Status"));
    tabs.addPage(QStringLiteral("Time & Delay"));
    QCOMPARE(tabs.tabText(1), QStringLiteral("Time && Delay"));
    // setValue selects a tab by position. With two pages, 1 is the last valid one and 2 throws.
    tabs.setValue(1);
    QCOMPARE(tabs.currentIndex(), 1);
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, tabs.setValue(2));
}

// Return in a single-line field presses the default button. Return in a multi-line field inserts a
// line break instead, stored as "\r". Escape presses no button here.
void TestControls::defaultButtonTakesReturnLeftByTheField()
{
    QWidget window;
    EditField line(QStringLiteral("sitem"), &window);
    EditField area(QStringLiteral("notes"), &window, EditField::Lines::Multi);
    area.move(0, 40);
    PushButton ok(QStringLiteral("PushButton3"), &window, QStringLiteral("OK"));
    ok.move(0, 160);
    PushButton cancel(QStringLiteral("PushButton2"), &window, QStringLiteral("Cancel"));
    cancel.move(80, 160);
    // ok is made the default button before the window is shown.
    ok.setDefault(true);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy okActions(&ok, &PushButton::Action);
    QSignalSpy cancelActions(&cancel, &PushButton::Action);
    QTest::keyClick(testsupport::lineEditOf(line), Qt::Key_Return);
    // Return in the single-line field presses ok exactly once.
    QCOMPARE(okActions.count(), 1);
    QTest::keyClick(testsupport::textEditOf(area), Qt::Key_Return); // a line break, not a press
    QCOMPARE(okActions.count(), 1);
    // The line break typed into the empty area is stored as a lone CR.
    QCOMPARE(area.text(), QStringLiteral("\r"));
    QTest::keyClick(testsupport::lineEditOf(line), Qt::Key_Escape); // no button answers Escape
    QCOMPARE(cancelActions.count(), 0);
    QCOMPARE(okActions.count(), 1);
}

// Six headings: the list shows as many columns as there are headings (columnCount() is 6), while
// each row carries ten cells.
static const QStringList kHeadings{QStringLiteral("Item Number"), QStringLiteral("Title"), QStringLiteral("Price"),
                                   QStringLiteral("Ends"),        QStringLiteral("C"),     QStringLiteral("Bid")};

// Cells 6 to 9 have no heading and stay hidden. Later checks read them back by position: cell 7 is
// empty, cell 8 is "false" and cell 9 is "0".
static QStringList tenCells(const QString& item)
{
    return {item,
            QStringLiteral("Title ") + item,
            QStringLiteral("12.50"),
            QStringLiteral("Jan 5 2030 10:00:00"),
            QStringLiteral("N"),
            QStringLiteral("20.00"),
            QStringLiteral("2"),
            QString(),
            QStringLiteral("false"),
            QStringLiteral("0")};
}

// A table of ten columns standing in for the program's entries.
static QStandardItemModel* tenColumnModel(QObject* parent, const QStringList& items)
{
    // The model starts with no rows but already has ten columns, so the hidden columns exist
    // before any row is added. parent owns it.
    auto* model = new QStandardItemModel(0, 10, parent);
    for (const QString& item : items) {
        QList<QStandardItem*> row;
        for (const QString& cell : tenCells(item))
            row.append(new QStandardItem(cell));
        model->appendRow(row);
    }
    return model;
}

// The list over a table of ten columns, as the program gives it its entries; the rows go in through the
// model the list's view shows.
static void fill(ListBox& list, const QStringList& items)
{
    // Headings are set first, and the model passed is empty and owned by the list. Every row of
    // items is then added through the list.
    list.setHeadings(kHeadings);
    list.setModel(tenColumnModel(&list, {}));
    for (const QString& item : items)
        testsupport::addListRow(list, tenCells(item));
}

// A row given fewer cells than the model has columns reads back empty in the cells it lacks.
// Reading past the last column returns an empty string rather than throwing.
void TestControls::listBoxHiddenCells()
{
    QWidget window;
    ListBox list(QStringLiteral("auctionlist"), &window);
    fill(list, {});
    QCOMPARE(list.columnCount(), 6);
    // This row has only its first cell. Cells 5 and 9 are then empty.
    testsupport::addListRow(list, {QStringLiteral("1001")});
    QCOMPARE(testsupport::listCell(list, 0, 0), QStringLiteral("1001"));
    QCOMPARE(testsupport::listCell(list, 0, 5), QString());
    QCOMPARE(testsupport::listCell(list, 0, 9), QString());
    // Hidden cells can be written and read back like shown ones, line breaks included.
    testsupport::setListCell(list, 0, 7, QStringLiteral("Bid Placed\nline two"));
    testsupport::setListCell(list, 0, 9, QStringLiteral("3"));
    QCOMPARE(testsupport::listCell(list, 0, 7), QStringLiteral("Bid Placed\nline two"));
    QCOMPARE(testsupport::listCell(list, 0, 9), QStringLiteral("3"));
    // Each row reports all ten cells, hidden ones included.
    QCOMPARE(testsupport::listRowCells(list, 0).size(), 10);
    // Column 12 lies past the ten columns and reads back as an empty string.
    QCOMPARE(testsupport::listCell(list, 0, 12), QString());
    testsupport::addListRow(list, tenCells(QStringLiteral("2002")));
    QCOMPARE(testsupport::listCell(list, 1, 8), QStringLiteral("false"));
    // Only the six headed columns are shown.
    for (int col = 0; col < 10; ++col)
        QCOMPARE(testsupport::listView(list)->isColumnHidden(col), col >= 6);
    // The view's model keeps the same column numbering, so column 5 of row 1 is the "20.00" of
    // tenCells.
    QCOMPARE(testsupport::listView(list)->model()->data(testsupport::listView(list)->model()->index(1, 5)).toString(),
             QStringLiteral("20.00"));
}

// Chooses which range-checked call a data row exercises. It is carried as an int in the data table
// and cast back in the test.
enum RangeOp { Select, Selected };

// With three rows, 3 is one past the end and -2 lies below the -1 that means no selection.
// selected() rejects -1 even though setListIndex accepts it.
void TestControls::listBoxRangeChecksThrow_data()
{
    QTest::addColumn<int>("op");
    QTest::addColumn<int>("row");
    QTest::newRow("select = count") << int(Select) << 3;
    QTest::newRow("select -2") << int(Select) << -2;
    QTest::newRow("selected -1") << int(Selected) << -1;
}

void TestControls::listBoxRangeChecksThrow()
{
    QFETCH(int, op);
    QFETCH(int, row);
    QWidget window;
    ListBox list(QStringLiteral("auctionlist"), &window);
    fill(list, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    // The selection is set before the failing call, so the checks below can show it survived.
    list.setListIndex(1);
    switch (static_cast<RangeOp>(op)) {
    case Select:
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, list.setListIndex(row));
        break;
    case Selected:
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, list.selected(row));
        break;
    }
    // Nothing changed.
    QCOMPARE(list.rowCount(), 3);
    QCOMPARE(list.listIndex(), 1);
    QCOMPARE(testsupport::listRowCells(list, 2), tenCells(QStringLiteral("c")));
}

// Traced: rows a, b, c and d with c (row 2) selected. Removing b shifts c to row 1 and the
// selection follows it. Removing c itself clears the selection to -1, and d moves up to row 1.
void TestControls::listBoxRemoveRowShiftsRowsAndSelection()
{
    QWidget window;
    ListBox list(QStringLiteral("auctionlist"), &window);
    fill(list, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
    list.setListIndex(2);
    testsupport::listModel(list)->removeRow(1);
    QCOMPARE(list.rowCount(), 3);
    QCOMPARE(testsupport::listCell(list, 1, 0), QStringLiteral("c"));
    // The hidden last cell moves together with its row.
    QCOMPARE(testsupport::listCell(list, 1, 9), QStringLiteral("0"));
    QCOMPARE(testsupport::listCell(list, 2, 0), QStringLiteral("d"));
    QCOMPARE(list.listIndex(), 1);
    testsupport::listModel(list)->removeRow(1); // the selected row
    QCOMPARE(list.listIndex(), -1);
    QCOMPARE(testsupport::listCell(list, 1, 0), QStringLiteral("d"));
    // Removing every row leaves an empty list, in which even index 0 is out of range.
    testsupport::listModel(list)->removeRows(0, list.rowCount());
    QCOMPARE(list.rowCount(), 0);
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, list.setListIndex(0));
}

// The list allows only one selected row: choosing row 2 after row 0 deselects row 0. -1 clears the
// selection.
void TestControls::listBoxSelection()
{
    QWidget window;
    ListBox list(QStringLiteral("auctionlist"), &window);
    fill(list, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    QCOMPARE(list.listIndex(), -1);
    list.setListIndex(0);
    list.setListIndex(2); // single selection
    QCOMPARE(list.listIndex(), 2);
    QVERIFY(list.selected(2));
    QVERIFY(!list.selected(0));
    list.setListIndex(-1);
    QCOMPARE(list.listIndex(), -1);
    QVERIFY(!list.selected(2));
}

// A list on a window large enough to show its rows, for clicks through its view.
static void place(QWidget& window, ListBox& list)
{
    // Sizes the window and the list so the rows lie inside the view and can be clicked. The window
    // itself is not shown here.
    window.resize(500, 300);
    list.setGeometry(10, 10, 480, 280);
}

// The cell-click hook gets the row, the column and the click position, and runs before the click
// changes the selection. Returning false lets the selection go ahead.
void TestControls::listBoxClickCellRunsHookThenSelects()
{
    QWidget window;
    ListBox list(QStringLiteral("auctionlist"), &window);
    place(window, list);
    fill(list, {QStringLiteral("a"), QStringLiteral("b")});
    list.setListIndex(0);
    QList<QList<int>> calls;
    // -2 differs from both -1 (nothing selected) and 0, so a hook that never ran is not mistaken
    // for one that saw row 0.
    int selectedDuringHook = -2;
    list.setCellClick([&](int row, int col, int x, int y) {
        calls.append({row, col, x, y});
        selectedDuringHook = list.listIndex();
        return false;
    });
    QVERIFY(testsupport::clickListCell(list, 1, 3));
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.first().at(0), 1);
    QCOMPARE(calls.first().at(1), 3);
    QCOMPARE(selectedDuringHook, 0); // the hook runs before the click selects the row
    QCOMPARE(list.listIndex(), 1);
}

void TestControls::listBoxHookCanStopSelection()
{
    QWidget window;
    ListBox list(QStringLiteral("auctionlist"), &window);
    place(window, list);
    fill(list, {QStringLiteral("a"), QStringLiteral("b")});
    // A hook that returns true stops the click from selecting, so the index stays at -1.
    list.setCellClick([](int, int, int, int) { return true; });
    QVERIFY(testsupport::clickListCell(list, 1, 0));
    QCOMPARE(list.listIndex(), -1);
}

// The hook's exception must leave the click handler and reach the application, which records the
// message in unhandled. Because the hook never returned, no row is selected.
void TestControls::listBoxHookExceptionPropagates()
{
    QWidget window;
    ListBox list(QStringLiteral("auctionlist"), &window);
    place(window, list);
    fill(list, {QStringLiteral("a")});
    list.setCellClick([](int, int, int, int) -> bool { throw std::runtime_error("handler failed"); });
    TestApplication& app = *TestApplication::instance();
    // The list is cleared before and after, so messages from other checks neither get in here nor
    // stay behind.
    app.unhandled.clear();
    app.expectUnhandled = true;
    const bool clicked = testsupport::clickListCell(list, 0, 0);
    // The flag is lowered before any QVERIFY, which could return early and leave it raised for
    // later tests.
    app.expectUnhandled = false;
    QVERIFY(clicked);
    QCOMPARE(app.unhandled, QStringList{QStringLiteral("handler failed")});
    app.unhandled.clear();
    QCOMPARE(list.listIndex(), -1);
}

// The hook's x and y are measured from the cell's top-left corner. A double click emits
// DoubleClick once and keeps the row selected.
void TestControls::listBoxMouseClickAndDoubleClick()
{
    QWidget window;
    window.resize(500, 300);
    ListBox list(QStringLiteral("auctionlist"), &window);
    list.setGeometry(10, 10, 480, 280);
    fill(list, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QList<QList<int>> calls;
    list.setCellClick([&](int row, int col, int x, int y) {
        calls.append({row, col, x, y});
        return false;
    });
    QSignalSpy doubles(&list, &ListBox::DoubleClick);
    const QRect cell = testsupport::listCellRect(list, 2, 1);
    QVERIFY(cell.isValid());
    // The click lands 5 px right of and 3 px below the cell's corner, so the hook must receive {2,
    // 1, 5, 3}.
    QTest::mouseClick(testsupport::listView(list)->viewport(), Qt::LeftButton, {}, cell.topLeft() + QPoint(5, 3));
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.first(), (QList<int>{2, 1, 5, 3}));
    QCOMPARE(list.listIndex(), 2);
    QTest::mouseDClick(testsupport::listView(list)->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(doubles.count(), 1);
    QCOMPARE(list.listIndex(), 2);
}

// The background hook runs once for each visible cell: 3 rows by 6 headed columns give 18 (row,
// column) pairs, and the hidden columns 6 to 9 never appear.
void TestControls::listBoxPaintHookPerShownCell()
{
    QWidget window;
    window.resize(500, 300);
    ListBox list(QStringLiteral("auctionlist"), &window);
    list.setGeometry(0, 0, 500, 300);
    fill(list, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    QSet<QPair<int, int>> painted;
    list.setCellBackgroundPaint([&](QPainter&, int row, int col, const QRect& rect) {
        // Cells with an empty rectangle are left out, so only cells that actually show count.
        if (!rect.isEmpty())
            painted.insert({row, col});
        return false;
    });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The paint that made the window exposed has already run the hook. Clearing here and grabbing
    // the viewport gives one fresh, complete paint to compare.
    painted.clear();
    testsupport::listView(list)->viewport()->grab();
    QSet<QPair<int, int>> expected;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 6; ++col)
            expected.insert({row, col});
    QCOMPARE(painted, expected);
}

// The hook fills rows 0 and 1 with one colour, but while row 1 is selected the selection highlight
// shows instead. Row 2 is never filled.
void TestControls::listBoxSelectionHighlightOverHookColour()
{
    const QColor limit(255, 208, 112);
    QWidget window;
    window.resize(500, 300);
    ListBox list(QStringLiteral("auctionlist"), &window);
    list.setGeometry(0, 0, 500, 300);
    fill(list, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    list.setCellBackgroundPaint([&](QPainter& painter, int row, int, const QRect& rect) {
        if (row < 2)
            painter.fillRect(rect, limit);
        return false;
    });
    // The widths make column 1 wide (42 %), so the sampled pixel lies well inside it.
    list.setColumnWidths(QStringLiteral("16%,42%,9%,20%,4%,9%"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    list.setListIndex(1);
    const auto colourAt = [&](int row) {
        const QImage image = testsupport::listView(list)->viewport()->grab().toImage();
        const QRect cell = testsupport::listCellRect(list, row, 1);
        // The pixel is taken 3 px in from the cell's right edge at mid-height, inside the cell's
        // background.
        return QColor(image.pixel(cell.right() - 3, cell.center().y()));
    };
    QCOMPARE(colourAt(0), limit);
    QVERIFY(colourAt(1) != limit); // selected: the highlight shows
    QVERIFY(colourAt(2) != limit);
    // Once the selection is cleared, row 1 shows the hook's colour again.
    list.setListIndex(-1);
    QCOMPARE(colourAt(1), limit);
}

// Writing a hidden cell must repaint its row, both when the write goes through the list and when
// it goes straight into the model.
void TestControls::listBoxCellWriteRedrawsRow_data()
{
    QTest::addColumn<bool>("pastTheList");
    QTest::newRow("through the list") << false;
    QTest::newRow("into the model, past the list") << true;
}

void TestControls::listBoxCellWriteRedrawsRow()
{
    QFETCH(bool, pastTheList);
    QWidget window;
    window.resize(500, 300);
    ListBox list(QStringLiteral("auctionlist"), &window);
    list.setGeometry(0, 0, 500, 300);
    list.setHeadings(kHeadings);
    // The model is owned by the window, so writing to it directly bypasses the list.
    QStandardItemModel* model =
        tenColumnModel(&window, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    list.setModel(model);
    QSet<int> paintedRows;
    list.setCellBackgroundPaint([&](QPainter&, int row, int, const QRect&) {
        paintedRows.insert(row);
        return false;
    });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Waits until the first full paint has reached the last row, then lets pending events run so
    // that a late part of that paint is not counted as the repaint.
    QTRY_VERIFY(paintedRows.contains(2));
    QCoreApplication::processEvents(); // let the first paint settle before watching for the next one
    paintedRows.clear();
    // A hidden cell: the row may colour by any cell.
    if (pastTheList)
        model->item(1, 7)->setText(QStringLiteral("Bid Placed"));
    else
        testsupport::setListCell(list, 1, 7, QStringLiteral("Bid Placed"));
    QTRY_VERIFY(paintedRows.contains(1));
}

// Percent widths share out the viewport: the six columns add up to its full width, and each stays
// within 1 px of its share. At a viewport of 600, for example, column 1 must be 251 to 253, since
// 600 * 42 / 100 = 252.
void TestControls::listBoxColumnWidthsShareTheWidth()
{
    QWidget window;
    window.resize(700, 300);
    ListBox list(QStringLiteral("auctionlist"), &window);
    list.setGeometry(0, 0, 600, 300);
    fill(list, {QStringLiteral("a")});
    list.setColumnWidths(QStringLiteral("16%,42%,9%,20%,4%,9%"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const auto check = [&] {
        const int total = testsupport::listView(list)->viewport()->width();
        int sum = 0;
        for (int col = 0; col < 6; ++col)
            sum += testsupport::listView(list)->columnWidth(col);
        // Any rounding remainder must still be given out, so the sum is exact rather than merely
        // close.
        QCOMPARE(sum, total);
        QVERIFY(qAbs(testsupport::listView(list)->columnWidth(1) - total * 42 / 100) <= 1);
        QVERIFY(qAbs(testsupport::listView(list)->columnWidth(4) - total * 4 / 100) <= 1);
    };
    check();
    list.resize(680, 300);
    // Waits until the viewport has taken its new width, so the second check runs against the
    // larger width.
    QTRY_VERIFY(testsupport::listView(list)->viewport()->width() > 600);
    check();
}

// Traced against a growth of 50 x 25: Right alone moves x from 20 to 70, Left with Right widens
// 100 to 150, Bottom alone moves y from 30 to 55, and Top with Bottom makes the height 40 + 25 =
// 65. None and Left+Top stay where they are.
void TestControls::anchoringFollowsResize_data()
{
    QTest::addColumn<unsigned>("edges");
    QTest::addColumn<QRect>("expected");
    // Design: container 400 x 300, control at 20, 30, 100 x 40; the container grows by 50 x 25.
    QTest::newRow("left top stays") << (Edges::Left | Edges::Top).bits << QRect(20, 30, 100, 40);
    QTest::newRow("none stays") << Edges::None.bits << QRect(20, 30, 100, 40);
    QTest::newRow("left right widens") << (Edges::Left | Edges::Top | Edges::Right).bits << QRect(20, 30, 150, 40);
    QTest::newRow("right moves") << (Edges::Top | Edges::Right).bits << QRect(70, 30, 100, 40);
    QTest::newRow("bottom moves") << (Edges::Left | Edges::Bottom).bits << QRect(20, 55, 100, 40);
    QTest::newRow("all grows") << Edges::All.bits << QRect(20, 30, 150, 65);
    QTest::newRow("right bottom moves") << (Edges::Right | Edges::Bottom).bits << QRect(70, 55, 100, 40);
}

void TestControls::anchoringFollowsResize()
{
    QFETCH(unsigned, edges);
    QFETCH(QRect, expected);
    QWidget window;
    window.resize(500, 400);
    // The control is anchored inside container, which sits inside window, so the container's size
    // is what counts.
    QWidget container(&window); // a group box in a window: the control follows its own parent
    container.setGeometry(10, 10, 400, 300);
    QWidget control(&container);
    control.setGeometry(20, 30, 100, 40);
    anchor(&control, Edges{edges});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Anchoring alone, before any resize, leaves the design rectangle unchanged.
    QCOMPARE(control.geometry(), QRect(20, 30, 100, 40));
    container.resize(450, 325);
    QTRY_COMPARE(control.geometry(), expected);
    // Shrinking back to the design size must return exactly the design rectangle.
    container.resize(400, 300);
    QTRY_COMPARE(control.geometry(), QRect(20, 30, 100, 40));
}

// The window grows by 60 x 60 before its first show. The tabs, anchored left, top and right, widen
// from 350 to 410, and their page widens with them. On the page, group widens from 330 to 390 and
// box moves from x 200 to 260. No control is anchored at the bottom, so no height changes.
void TestControls::anchoringInsideTabPage()
{
    QWidget window;
    window.resize(640, 500);
    TabPanel tabs(QStringLiteral("mainTabPanel"), &window);
    tabs.setGeometry(280, 10, 350, 220);
    anchor(&tabs, Edges::Left | Edges::Top | Edges::Right);
    QWidget* page = tabs.addPage(QStringLiteral("Status"));
    QWidget group(page);
    group.setGeometry(5, 5, 330, 150);
    anchor(&group, Edges::Left | Edges::Top | Edges::Right);
    QWidget box(page);
    box.setGeometry(200, 160, 120, 20);
    anchor(&box, Edges::Top | Edges::Right);
    window.resize(700, 560); // before the first show, as a window restored to a saved frame
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(tabs.geometry(), QRect(280, 10, 410, 220));
    QTRY_COMPARE(group.geometry(), QRect(5, 5, 390, 150));
    QCOMPARE(box.geometry(), QRect(260, 160, 120, 20));
    // Going back to the design size restores both rectangles on the page.
    window.resize(640, 500);
    QTRY_COMPARE(group.geometry(), QRect(5, 5, 330, 150));
    QCOMPARE(box.geometry(), QRect(200, 160, 120, 20));
}

// The list shows the model through a proxy, with its own headings and alignment over the first six
// columns. Writes made through the list land in the model itself.
void TestControls::listBoxShowsAnOutsideModel()
{
    QWidget window;
    ListBox list(QStringLiteral("auctionlist"), &window);
    list.setHeadings(kHeadings);
    // The alignment is set before the model and still applies to column 4 once the model is shown.
    list.setColumnAlignment(4, Qt::AlignCenter);
    QStandardItemModel* model = tenColumnModel(&window, {QStringLiteral("a"), QStringLiteral("b")});
    list.setModel(model);

    // The list's headings and alignments over the model's first columns; the rest hidden.
    QCOMPARE(qobject_cast<QAbstractProxyModel*>(testsupport::listModel(list))->sourceModel(), model);
    QCOMPARE(list.rowCount(), 2);
    QCOMPARE(list.columnCount(), 6);
    const QAbstractItemModel* shown = testsupport::listView(list)->model();
    for (int col = 0; col < 10; ++col) {
        QCOMPARE(testsupport::listView(list)->isColumnHidden(col), col >= 6);
        if (col < 6)
            QCOMPARE(shown->headerData(col, Qt::Horizontal).toString(), kHeadings.at(col));
    }
    // Only the horizontal part of the alignment is compared.
    QCOMPARE(shown->index(0, 4).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
             Qt::AlignHCenter);
    QCOMPARE(shown->index(1, 1).data().toString(), QStringLiteral("Title b"));

    // Rows and cells, hidden ones included, are the model's.
    QCOMPARE(testsupport::listCell(list, 1, 0), QStringLiteral("b"));
    QCOMPARE(testsupport::listRowCells(list, 0), tenCells(QStringLiteral("a")));
    testsupport::setListCell(list, 0, 7, QStringLiteral("Bid Placed"));
    QCOMPARE(model->item(0, 7)->text(), QStringLiteral("Bid Placed"));
    // A row added through the list becomes row 2 of the model, with all ten cells.
    testsupport::addListRow(list, tenCells(QStringLiteral("c")));
    QCOMPARE(model->rowCount(), 3);
    QCOMPARE(model->item(2, 9)->text(), QStringLiteral("0"));

    // Without a model the list has no rows, also none the model it showed gains.
    list.setModel(nullptr);
    // With the model removed, the proxy has no source, the list has no rows, and rows later added
    // to the old model do not show.
    QCOMPARE(qobject_cast<QAbstractProxyModel*>(testsupport::listModel(list))->sourceModel(), nullptr);
    QCOMPARE(list.rowCount(), 0);
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, list.setListIndex(0));
    model->appendRow(new QStandardItem(QStringLiteral("d")));
    QCOMPARE(list.rowCount(), 0);
    QCOMPARE(testsupport::listModel(list)->rowCount(), 0);
}

// Removing rows from the model directly moves or clears the list's selection: a row removed above
// the selection shifts the selection up by one, and removing the selected row leaves nothing
// selected.
void TestControls::listBoxFollowsRowsTheOutsideModelChanges()
{
    QWidget window;
    ListBox list(QStringLiteral("auctionlist"), &window);
    list.setHeadings(kHeadings);
    QStandardItemModel* model =
        tenColumnModel(&window, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
    list.setModel(model);
    // The spy shows setListIndex emitting Change once.
    QSignalSpy changes(&list, &ListBox::Change);

    list.setListIndex(2);
    QCOMPARE(changes.count(), 1);
    // Rows a, b, c and d with c (row 2) selected. Removing a moves c to row 1.
    model->removeRow(0); // a row above the selected one: the selection stays on its row
    QCOMPARE(list.listIndex(), 1);
    QCOMPARE(testsupport::listCell(list, 1, 0), QStringLiteral("c"));
    model->removeRow(1); // the selected row itself: none is selected, no neighbour
    QCOMPARE(list.listIndex(), -1);
    list.setListIndex(1);
    // The selection was set back to row 1 (now d), and removing that one row through removeRows
    // clears it just as removeRow did.
    model->removeRows(1, 1); // the same as a block of one
    QCOMPARE(list.listIndex(), -1);
    model->appendRow(new QStandardItem(QStringLiteral("e")));
    // Every row is removed while nothing is selected, leaving the model empty.
    model->removeRows(0, model->rowCount());
    QCOMPARE(model->rowCount(), 0);
}

VANTREL_UI_TEST_MAIN(TestControls)
#include "tst_controls.moc"
