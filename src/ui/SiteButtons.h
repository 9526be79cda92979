#pragma once
// The site buttons ("eBay", "eBay Motors") and the currency menu that the main window and the entry
// window both show, and the rule they share.
class PopupMenu;
class RadioButton;

// eBay Motors bids only in US dollars: with Motors on and another currency chosen, the user is told
// (core::refuseMotorsCurrency) and the eBay button goes on instead, so one button is always on.
void keepMotorsInDollars(RadioButton& motors, RadioButton& ebay, const PopupMenu& currency);
