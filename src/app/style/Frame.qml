import QtQuick
import QtQuick.Controls.Material as M
import Vynora.Shared

// A card: the card colour, flat, with its margins around it.
M.Frame {
    id: control

    topInset: Theme.cardMarginV
    bottomInset: Theme.cardMarginV
    leftInset: Theme.cardMarginH
    rightInset: Theme.cardMarginH
    topPadding: Theme.cardMarginV + Theme.spacingMedium
    bottomPadding: Theme.cardMarginV + Theme.spacingMedium
    leftPadding: Theme.cardMarginH + Theme.spacingMedium
    rightPadding: Theme.cardMarginH + Theme.spacingMedium

    background: Rectangle {
        objectName: "cardBackground"
        color: Theme.cardBackground
        radius: Theme.buttonRadius
    }
}
