import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.Ui
import Vynora.PluginViews

// The settings rows that lead to the personal tools hub and, while the outbox holds entries,
// to the list of unsaved changes.
ColumnLayout {
    id: entries

    // The settings screen shows the unsaved changes in a row of its own.
    property bool showsUnsaved: true

    objectName: "accountToolsEntries"
    spacing: 0

    UnsavedChangesController {
        id: unsaved
    }

    ItemDelegate {
        objectName: "accountToolsHubEntry"
        Layout.fillWidth: true
        onClicked: Navigation.push("/solo-plugins")

        contentItem: RowLayout {
            spacing: Theme.spacingLarge

            MaterialIcon {
                // apps
                codePoint: 0xE5C3
                color: Theme.primary
                font.pixelSize: Theme.iconMedium
            }
            Label {
                Layout.fillWidth: true
                text: I18n.pick({
                    "de": "Module",
                    "en": "Modules",
                    "nl": "Modules",
                    "fr": "Modules",
                    "es": "Módulos",
                    "it": "Moduli",
                    "pt": "Módulos"
                })
                textFormat: Text.PlainText
                color: Theme.textPrimary
                font.pixelSize: Theme.textBody
            }
        }
    }
    ItemDelegate {
        objectName: "accountUnsavedChangesEntry"
        Layout.fillWidth: true
        visible: entries.showsUnsaved && unsaved.entries.length > 0
        onClicked: Navigation.push("/settings/nicht-gespeichert")

        contentItem: RowLayout {
            spacing: Theme.spacingLarge

            MaterialIcon {
                // cloud_off
                codePoint: 0xE2C1
                color: Theme.error
                font.pixelSize: Theme.iconMedium
            }
            Label {
                objectName: "accountUnsavedChangesLabel"
                Layout.fillWidth: true
                text: unsaved.title
                textFormat: Text.PlainText
                color: Theme.textPrimary
                font.pixelSize: Theme.textBody
            }
        }
    }
}
