import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.Ui

// One tab of a trip: its name and the tab's own content, which the trip's tabs bring; until
// then the page says what it will hold.
Item {
    id: page

    required property string label
    property int icon

    objectName: "tripTabPage"

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(page.width - 2 * Theme.spacingLarge, Theme.readableWidth)
        spacing: Theme.spacingSmall
        MaterialIcon {
            Layout.alignment: Qt.AlignHCenter
            codePoint: page.icon
            font.pixelSize: Theme.iconHuge
            color: Theme.textMuted
        }
        Label {
            objectName: "tripTabTitle"
            Layout.alignment: Qt.AlignHCenter
            text: page.label
            textFormat: Text.PlainText
            color: Theme.textPrimary
            font.pixelSize: Theme.textLarge
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: I18n.t("Kommt in einer späteren Version der App.")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.textSecondary
            font.pixelSize: Theme.textSmall
        }
    }
}
