/*
 * Turns Motors off and eBay on when core::refuseMotorsCurrency refuses the chosen currency index.
 */
#include "ui/SiteButtons.h"

#include "core/Site.h"
#include "ui/controls/Controls.h"

void keepMotorsInDollars(RadioButton& motors, RadioButton& ebay, const PopupMenu& currency)
{
    if (core::refuseMotorsCurrency(motors.value(), currency.listIndex())) {
        motors.setValue(false);
        ebay.setValue(true);
    }
}
