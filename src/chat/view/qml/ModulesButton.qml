import QtQuick
import QtQuick.Controls
import Vynora.Ui
import Vynora.Shared

// The "Module" pill of chat and space headers; the compact one sits in the chat header.
AbstractButton {
    id: button

    property bool compact: false

    objectName: "modulesButton"
    leftPadding: button.compact ? Theme.modulesCompactPadX : Theme.modulesPadX
    rightPadding: button.leftPadding
    topPadding: button.compact ? Theme.modulesCompactPadY : Theme.modulesPadY
    bottomPadding: button.topPadding
    text: I18n.pick({"de": "Module", "en": "Modules", "nl": "Modules", "fr": "Modules", "es": "Módulos",
                     "it": "Moduli", "pt": "Módulos"})

    contentItem: Label {
        text: button.text
        textFormat: Text.PlainText
        color: Theme.onBadge
        font.weight: Font.DemiBold
        font.pointSize: button.compact ? Theme.modulesCompactPoints : Theme.modulesPoints
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        radius: height / 2
        color: Theme.primary
        opacity: button.down ? Theme.homeBannerOpacity : 1
    }
}
