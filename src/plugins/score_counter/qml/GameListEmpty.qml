import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.ScoreCounter
import Vynora.Shared

// A list without games: a large game icon and the hint to start one.
ColumnLayout {
    spacing: Theme.spacingSmall
    MaterialIcon {
        Layout.alignment: Qt.AlignHCenter
        // sports_esports
        codePoint: 0xEA28
        color: Theme.textSecondary
        font.pixelSize: Theme.iconHuge
    }
    Label {
        Layout.alignment: Qt.AlignHCenter
        Layout.maximumWidth: Theme.readableWidth
        text: ScoreTexts.text("Noch keine Spiele — tippe auf + um ein neues Spiel zu starten.")
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        color: Theme.textSecondary
        font.pixelSize: Theme.textBody
    }
}
