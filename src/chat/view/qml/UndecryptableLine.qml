import QtQuick
import Vynora.Ui
import Vynora.Elements
import Vynora.Shared
import Vynora.Chat

// A message the app cannot read: a lock and why.
Row {
    id: line

    property bool keyGivenUp: false

    spacing: BubbleMetrics.lockGap

    MaterialIcon {
        objectName: "undecryptableLock"
        anchors.verticalCenter: parent.verticalCenter
        codePoint: line.keyGivenUp ? 0xE641 : 0xE897  // no_encryption, lock
        color: Theme.textSecondary
        font.pixelSize: BubbleMetrics.lockIcon
    }

    Text {
        objectName: "undecryptableText"
        text: line.keyGivenUp ? I18n.t("Nicht mehr lesbar — der Schlüssel ist nicht mehr zu bekommen")
                              : I18n.t("Verschlüsselte Nachricht")
        textFormat: Text.PlainText
        font.italic: true
        font.pixelSize: Theme.textBody
        color: Theme.textSecondary
        wrapMode: Text.Wrap
    }
}
