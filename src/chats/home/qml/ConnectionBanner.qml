import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.Home

// The strip above the tabs while the account is not synced: reconnecting in the primary
// colour, lost in the error colour; no height while synced.
Rectangle {
    id: banner

    required property int connection
    required property string text

    readonly property bool shown: connection !== HomeController.Hidden

    objectName: "connectionBanner"
    implicitHeight: shown ? row.implicitHeight + 2 * Theme.spacingSmall : 0
    visible: shown
    color: Qt.alpha(connection === HomeController.Lost ? Theme.error : Theme.primary, Theme.homeBannerOpacity)

    Behavior on color {
        ColorAnimation {
            duration: Theme.homeBannerAnimationMs
        }
    }

    RowLayout {
        id: row
        anchors.centerIn: parent
        spacing: Theme.spacingSmall

        BusyIndicator {
            objectName: "connectionProgress"
            visible: banner.connection === HomeController.Syncing
            running: visible
            Layout.preferredWidth: Theme.progressSmall
            Layout.preferredHeight: Theme.progressSmall
        }
        MaterialIcon {
            objectName: "connectionWarning"
            visible: banner.connection === HomeController.Lost
            // warning
            codePoint: 0xE002
            color: Theme.onBadge
            font.pixelSize: Theme.iconSmall
        }
        Label {
            objectName: "connectionText"
            text: banner.text
            textFormat: Text.PlainText
            color: Theme.onBadge
            font.pixelSize: Theme.textSmall
        }
    }
}
