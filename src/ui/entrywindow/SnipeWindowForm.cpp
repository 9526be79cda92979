// The entry window's form: its controls, their places and their wiring.
#include "ui/entrywindow/SnipeWindow.h"

#include "ui/mainwindow/FormHelpers.h"
#include "ui/controls/Controls.h"

namespace {

// Builds a caption; vertical centring is always added to the given horizontal alignment, so
// callers pass only AlignLeft or AlignRight.
StaticText* label(const QString& name, QWidget* parent, const QString& text, const QRect& geometry,
                  Qt::Alignment alignment)
{
    auto* control = placed(new StaticText(name, parent, text), geometry, 11);
    control->setAlignment(alignment | Qt::AlignVCenter);
    return control;
}

// Builds an edit field; the read-only ones (description, price, end time) are filled by the item
// fetch's itemRead, not typed.
EditField* field(const QString& name, QWidget* parent, const QRect& geometry, bool readOnly)
{
    auto* control = placed(new EditField(name, parent), geometry, 12);
    control->setReadOnly(readOnly);
    return control;
}

} // namespace

// The constructor builds the whole form, so snipewindow() gets a window with every control pointer
// set; the window stays hidden until an opener calls show().
SnipeWindow::SnipeWindow(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("snipewindow"));
    setWindowTitle(QStringLiteral("Snipe Window"));
    // CustomizeWindowHint turns off the default decorations, so only the title bar, close button
    // and minimise/maximise buttons listed here appear.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinMaxButtonsHint);
    // Closing ends the window's life: the next opener builds a fresh one.
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    // 311 by 275 holds every control's rectangle: the rightmost, the currency menu, reaches x 305
    // (177+128) and the lowest, the buttons, y 265 (245+20).
    resize(311, 275);
    CreateControls();
}

void SnipeWindow::CreateControls()
{
    sitem = field(QStringLiteral("sitem"), this, QRect(103, 14, 139, 22), false);
    // Leaving the item field removes the first space from the typed number.
    connect(sitem, &EditField::LostFocus, this, &SnipeWindow::sitem_LostFocus);
    StaticText1 = label(QStringLiteral("StaticText1"), this, QStringLiteral("Item Number:"), QRect(6, 15, 95, 20),
                        Qt::AlignRight);
    sdescription = field(QStringLiteral("sdescription"), this, QRect(20, 63, 278, 22), true);
    StaticText2 = label(QStringLiteral("StaticText2"), this, QStringLiteral("Description / Title:"),
                        QRect(20, 41, 139, 20), Qt::AlignLeft);
    StaticText3 = label(QStringLiteral("StaticText3"), this, QStringLiteral("Current Price:"), QRect(-2, 97, 88, 20),
                        Qt::AlignRight);
    sprice = field(QStringLiteral("sprice"), this, QRect(90, 96, 76, 23), true);
    StaticText4 =
        label(QStringLiteral("StaticText4"), this, QStringLiteral("Bid:"), QRect(178, 97, 39, 20), Qt::AlignRight);
    sbid = field(QStringLiteral("sbid"), this, QRect(218, 95, 79, 22), false);
    // Leaving the bid field removes its first space, dollar sign and pound sign.
    connect(sbid, &EditField::LostFocus, this, &SnipeWindow::sbid_LostFocus);
    stime =
        placed(new PopupMenu(QStringLiteral("stime"), this,
                             {QStringLiteral("6 seconds"), QStringLiteral("10 seconds"), QStringLiteral("15 seconds"),
                              QStringLiteral("20 seconds"), QStringLiteral("30 seconds"), QStringLiteral("45 seconds"),
                              QStringLiteral("60 seconds"), QStringLiteral("2 minutes"), QStringLiteral("3 minutes"),
                              QStringLiteral("5 minutes")}),
               QRect(158, 213, 139, 20), 11);
    // Index 2 makes "15 seconds" the default lead time; a new PopupMenu selects no row until told.
    stime->setListIndex(2);
    StaticText5 =
        label(QStringLiteral("StaticText5"), this, QStringLiteral("Bid Time:"), QRect(70, 213, 76, 20), Qt::AlignRight);
    StaticText6 = label(QStringLiteral("StaticText6"), this, QStringLiteral("Auction Ends:"), QRect(3, 179, 87, 22),
                        Qt::AlignRight);
    sends = field(QStringLiteral("sends"), this, QRect(90, 179, 207, 22), true);
    updatebutton = placed(new PushButton(QStringLiteral("updatebutton"), this, QStringLiteral("Update Info")),
                          QRect(19, 245, 92, 20), 11);
    connect(updatebutton, &PushButton::Action, this, &SnipeWindow::updatebutton_Action);
    PushButton2 = placed(new PushButton(QStringLiteral("PushButton2"), this, QStringLiteral("Cancel")),
                         QRect(137, 245, 69, 20), 11);
    connect(PushButton2, &PushButton::Action, this, &SnipeWindow::PushButton2_Action);
    PushButton3 =
        placed(new PushButton(QStringLiteral("PushButton3"), this, QStringLiteral("OK")), QRect(228, 245, 69, 20), 11);
    PushButton3->setDefault(true);
    connect(PushButton3, &PushButton::Action, this, &SnipeWindow::PushButton3_Action);
    // The currency menu sits a few pixels further right than on the original form, so that it and the
    // "eBay Motors (USA only)" caption both fit whole in this platform's font.
    currencypopup = placed(new PopupMenu(QStringLiteral("currencypopup"), this,
                                         {QStringLiteral("US Dollars"), QStringLiteral("UK Pounds"),
                                          QStringLiteral("Canadian Dollars"), QStringLiteral("Australian Dollars")}),
                           QRect(177, 139, 128, 18), 11);
    // US Dollars is the default currency; this runs before the Change connection below, so the
    // form's own default never calls the Motors guard.
    currencypopup->setListIndex(0);
    connect(currencypopup, &PopupMenu::Change, this, &SnipeWindow::currencypopup_Change);
    ebayradio =
        placed(new RadioButton(QStringLiteral("ebayradio"), this, QStringLiteral("eBay")), QRect(21, 129, 80, 20), 11);
    // The eBay button is set on before autoradio is built and connected, so this default reaches
    // no handler.
    ebayradio->setValue(true);
    autoradio = placed(new RadioButton(QStringLiteral("autoradio"), this, QStringLiteral("eBay Motors (USA only)")),
                       QRect(21, 154, 155, 20), 11);
    connect(autoradio, &RadioButton::Action, this, &SnipeWindow::autoradio_Action);

    // The fetch is made only after every field it reads or fills exists: its reader uses sitem and
    // currencypopup, and its result goes into sprice, sends and sdescription.
    createItemFetch();

    // Keyboard focus in creation order; the read-only fields take it too, so their text can be copied.
    const QList<QWidget*> order = {sitem,        sdescription, sprice,      sbid,          stime,     sends,
                                   updatebutton, PushButton2,  PushButton3, currencypopup, ebayradio, autoradio};
    // Menus, buttons and radio buttons get StrongFocus so that Tab reaches them as it reaches the
    // edit fields.
    for (QWidget* control :
         {static_cast<QWidget*>(stime), static_cast<QWidget*>(updatebutton), static_cast<QWidget*>(PushButton2),
          static_cast<QWidget*>(PushButton3), static_cast<QWidget*>(currencypopup), static_cast<QWidget*>(ebayradio),
          static_cast<QWidget*>(autoradio)})
        control->setFocusPolicy(Qt::StrongFocus);
    // Each control is chained after the one before it, so Tab follows the list: sitem, then
    // sdescription, and on through to autoradio.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
}
