import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Plugins
import Vynora.Shared
import Vynora.Ui

// The page of a catalog id whose screen is not part of the app yet: the entry's name and
// description in the user's language, that it comes in a later version, and the way back.
Page {
    id: placeholder

    required property string pluginId

    objectName: "pluginPlaceholder"
    title: entry.name
    background: Rectangle {
        color: Theme.background
    }

    PluginCatalogEntry {
        id: entry
        pluginId: placeholder.pluginId
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            BackArrow {
                id: backArrow
            }
            Label {
                objectName: "placeholderPluginName"
                Layout.fillWidth: true
                Layout.leftMargin: backArrow.visible ? 0 : Theme.spacingLarge
                text: placeholder.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.textTitle
            }
        }
    }

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(Theme.readableWidth, placeholder.width - 2 * Theme.spacingPage)
        spacing: Theme.spacingMedium

        Label {
            objectName: "placeholderPluginDescription"
            Layout.fillWidth: true
            visible: text.length > 0
            text: entry.description
            textFormat: Text.PlainText
            color: Theme.textPrimary
            font.pixelSize: Theme.textBody
            wrapMode: Text.Wrap
        }
        Label {
            objectName: "placeholderLaterVersion"
            Layout.fillWidth: true
            text: I18n.t("Kommt in einer späteren Version der App.")
            textFormat: Text.PlainText
            color: Theme.textSecondary
            font.pixelSize: Theme.textBody
            wrapMode: Text.Wrap
        }
        Button {
            objectName: "placeholderBack"
            Layout.alignment: Qt.AlignHCenter
            text: I18n.t("Zurück")
            onClicked: Navigation.back()
        }
    }
}
