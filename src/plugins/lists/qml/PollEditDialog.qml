pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Chat
import Vynora.Lists
import Vynora.Plugins
import Vynora.Shared
import Vynora.Ui

// The editor of a chat poll: question, options (fixed once someone voted), multiple choice.
// Only the confirm button saves.
Dialog {
    id: editor

    required property PollsScreenController controller

    objectName: "pollEditor"
    modal: true
    anchors.centerIn: Overlay.overlay
    title: editor.controller.editorHeading
    visible: editor.controller.editorOpen
    onOpened: questionField.forceActiveFocus()
    onClosed: editor.controller.closeEditor()

    Flickable {
        anchors.fill: parent
        implicitHeight: column.implicitHeight
        contentHeight: column.implicitHeight
        clip: true
        ColumnLayout {
            id: column
            width: parent.width
            spacing: Theme.spacingSmall

            TextField {
                id: questionField
                objectName: "pollEditorQuestion"
                Layout.fillWidth: true
                placeholderText: I18n.t("Frage")
                text: editor.controller.editorQuestion
                onTextEdited: editor.controller.editorQuestion = questionField.text
            }
            Repeater {
                model: editor.controller.editorOptions
                delegate: RowLayout {
                    id: optionLine
                    required property int index
                    required property string modelData
                    Layout.fillWidth: true
                    TextField {
                        id: optionField
                        objectName: "pollEditorOption_" + optionLine.index
                        Layout.fillWidth: true
                        enabled: !editor.controller.editorLocked
                        placeholderText: I18n.t("Option {n}", {
                            "n": optionLine.index + 1
                        })
                        text: optionLine.modelData
                        onTextEdited: editor.controller.setEditorOption(optionLine.index, optionField.text)
                    }
                    ToolButton {
                        objectName: "pollEditorRemove"
                        visible: editor.controller.editorCanRemove
                        text: "⊖"
                        onClicked: editor.controller.removeEditorOption(optionLine.index)
                    }
                }
            }
            Label {
                objectName: "pollEditorLocked"
                Layout.fillWidth: true
                visible: editor.controller.editorLocked
                text: I18n.t("Es wurde bereits abgestimmt — die Optionen lassen sich nicht mehr ändern, sonst stünden abgegebene Stimmen plötzlich auf etwas anderem.")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
            }
            Button {
                objectName: "pollEditorAddOption"
                visible: !editor.controller.editorLocked
                flat: true
                text: "+ " + I18n.t("Option hinzufügen")
                onClicked: editor.controller.addEditorOption()
            }
            Switch {
                objectName: "pollEditorMultiSelect"
                text: I18n.t("Mehrfachauswahl")
                checked: editor.controller.editorMultiSelect
                onToggled: editor.controller.editorMultiSelect = checked
            }
        }
    }

    footer: EditorActionRow {
        cancelLabel: PluginLabels.cancel()
        saveLabel: editor.controller.editorConfirmLabel
        saveEnabled: editor.controller.editorCanConfirm
        onCancelRequested: editor.controller.closeEditor()
        onSaveRequested: editor.controller.confirmEditor()
    }
}
