import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared

// The first card of a kit's start page: the catalog entry's icon, the heading and the intro.
KitCard {
    id: card

    required property int icon
    required property string heading
    required property string intro

    MaterialIcon {
        Layout.alignment: Qt.AlignHCenter // qmllint disable type
        codePoint: card.icon
        color: Theme.primary
        font.pixelSize: Theme.iconHuge
    }
    Label {
        Layout.fillWidth: true
        text: card.heading
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        font.pixelSize: Theme.textTitle
        font.weight: Font.Bold
        color: Theme.textPrimary
    }
    Label {
        Layout.fillWidth: true
        text: card.intro
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        font.pixelSize: Theme.textBody
        color: Theme.textSecondary
    }
}
