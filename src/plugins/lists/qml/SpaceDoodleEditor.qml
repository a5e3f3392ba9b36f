pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Lists
import Vynora.Shared
import Vynora.Ui

// The editor page of a room plugin's date poll: title and the proposed dates. The action saves
// (`saved`), the back button leaves without a result (`dismissed`).
Page {
    id: page

    required property SpaceDoodleEditorController editor

    signal saved
    signal dismissed

    objectName: "spaceDoodleEditor"
    title: page.editor.heading
    background: Rectangle {
        color: Theme.background
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            ToolButton {
                objectName: "spaceDoodleEditorBack"
                text: "‹"
                onClicked: page.dismissed()
            }
            Label {
                Layout.fillWidth: true
                text: page.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.textTitle
            }
            Button {
                objectName: "spaceDoodleEditorSave"
                flat: true
                text: page.editor.actionLabel
                enabled: page.editor.canSave
                onClicked: page.saved()
            }
        }
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 2 * Theme.spacingLarge
        clip: true

        ColumnLayout {
            id: column
            x: Theme.spacingLarge
            y: Theme.spacingLarge
            width: parent.width - 2 * Theme.spacingLarge
            spacing: Theme.spacingMedium

            Label {
                text: I18n.t("Titel")
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
            }
            TextField {
                id: titleField
                objectName: "spaceDoodleEditorTitle"
                Layout.fillWidth: true
                placeholderText: I18n.t("z. B. Team-Meeting, Grillabend …")
                text: page.editor.title
                onTextEdited: page.editor.title = titleField.text
            }
            RowLayout {
                Layout.fillWidth: true
                Label {
                    Layout.fillWidth: true
                    text: I18n.t("Terminoptionen")
                    color: Theme.textPrimary
                    font.pixelSize: Theme.textHeading
                    font.bold: true
                }
                Button {
                    objectName: "spaceDoodleEditorAdd"
                    flat: true
                    text: "+ " + I18n.pick({
                        "de": "Hinzufügen",
                        "en": "Add",
                        "nl": "Toevoegen",
                        "fr": "Ajouter",
                        "es": "Añadir",
                        "it": "Aggiungi",
                        "pt": "Adicionar"
                    })
                    onClicked: picker.start()
                }
            }
            Rectangle {
                objectName: "spaceDoodleEditorNoOptions"
                Layout.fillWidth: true
                visible: page.editor.options.length === 0
                implicitHeight: noOptions.implicitHeight + 2 * Theme.spacingLarge
                radius: Theme.radiusSmall
                color: Qt.alpha(Theme.background, 0)
                border.width: 1
                border.color: Theme.divider
                Label {
                    id: noOptions
                    anchors.centerIn: parent
                    text: I18n.t("Noch keine Termine hinzugefügt")
                    textFormat: Text.PlainText
                    color: Theme.textTertiary
                    font.pixelSize: Theme.textBody
                }
            }
            Repeater {
                model: page.editor.options.length
                delegate: RowLayout {
                    id: option
                    required property int index
                    readonly property var modelData: page.editor.options[option.index]
                    Layout.fillWidth: true
                    Layout.preferredWidth: column.width
                    spacing: Theme.spacingMedium
                    MaterialIcon {
                        // event
                        codePoint: 0xE878
                        font.pixelSize: Theme.iconSmall
                        color: Theme.primary
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 0
                        Label {
                            objectName: "spaceDoodleEditorOptionDate"
                            Layout.fillWidth: true
                            text: option.modelData.date
                            textFormat: Text.PlainText
                            color: Theme.textPrimary
                            font.pixelSize: Theme.textBody
                        }
                        Label {
                            objectName: "spaceDoodleEditorOptionTime"
                            Layout.fillWidth: true
                            text: option.modelData.time
                            textFormat: Text.PlainText
                            color: Theme.textSecondary
                            font.pixelSize: Theme.textSmall
                        }
                    }
                    ToolButton {
                        objectName: "spaceDoodleEditorRemove"
                        text: "⊖"
                        onClicked: page.editor.removeOption(option.index)
                    }
                }
            }
        }
    }

    DoodleSlotPicker {
        id: picker
        initialDate: page.editor.pickFirst
        firstDate: page.editor.pickFirst
        lastDate: page.editor.pickLast
        initialHour: 10
        titleOf: (year, month, day) => page.editor.allDayTitle(year, month, day)
        question: ListLabels.allDayQuestion()
        allDayLabel: ListLabels.allDayWord()
        timeLabel: ListLabels.pickTime()
        onPicked: (year, month, day, allDay, hour, minute) => page.editor.addPickedOption(year, month, day, allDay, hour, minute)
    }
}
