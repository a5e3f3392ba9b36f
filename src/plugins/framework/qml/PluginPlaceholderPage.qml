import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Shared
import Vynora.Ui

// The page of a catalog id whose screen is not part of the app yet: names the id, and leads back.
Page {
    id: placeholder

    required property string pluginId

    objectName: "pluginPlaceholder"
    background: Rectangle {
        color: Theme.background
    }

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(Theme.readableWidth, placeholder.width)
        spacing: Theme.spacingSmall

        Label {
            objectName: "placeholderPluginId"
            Layout.fillWidth: true
            text: placeholder.pluginId
            textFormat: Text.PlainText
            color: Theme.textPrimary
            font.pixelSize: Theme.textTitle
            wrapMode: Text.WrapAnywhere
        }
        Label {
            Layout.fillWidth: true
            text: I18n.t("Dieses Modul gibt es in der App noch nicht.")
            textFormat: Text.PlainText
            color: Theme.textSecondary
            font.pixelSize: Theme.textBody
            wrapMode: Text.Wrap
        }
        Button {
            objectName: "placeholderBack"
            text: I18n.t("Zurück")
            onClicked: Navigation.back()
        }
    }
}
