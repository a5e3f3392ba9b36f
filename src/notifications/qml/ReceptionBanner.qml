import QtQuick
import QtQuick.Controls
import Vynora.Style
import QtQuick.Layouts
import Vynora.Shared
import Vynora.Elements
import Vynora.Notifications

// The hint that notifications do not arrive; takes no space while reception runs. A tap leads
// to the notification settings (or the system's settings when the permission is missing).
Pane {
    id: banner

    required property ReceptionBannerState reception

    objectName: "receptionBanner"
    visible: reception.shown
    height: visible ? implicitHeight : 0
    Material.elevation: 0
    background: Rectangle {
        radius: Theme.radiusSmall
        color: Theme.primaryTint
    }

    RowLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: Theme.spacingSmall

        MaterialIcon {
            // notifications_off
            codePoint: 0xE7F6
            font.pixelSize: Theme.iconSmall
            color: Theme.primary
        }
        Label {
            objectName: "receptionBannerText"
            Layout.fillWidth: true
            text: banner.reception.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
        }
    }

    TapHandler {
        onTapped: banner.reception.tap()
    }
}
