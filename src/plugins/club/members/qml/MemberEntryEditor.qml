pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Club
import Vynora.Shared
import Vynora.Ui

// One member's form: a field per column in column order, the number keyboard for number columns.
// It closes after a save or delete; a failure keeps it open with its input.
CashBookSheet {
    id: sheet

    required property MemberListController controller

    objectName: "memberEntryEditor"
    // Opened by its buttons only: no swipe from the window\'s edge.
    dragMargin: 0
    startShare: 0.85
    lowestShare: 0.25
    highestShare: 1.0

    function texts() {
        const values = {};
        for (let i = 0; i < fields.count; ++i) {
            const field = fields.itemAt(i) as TextField;
            if (field)
                values[field.columnId] = field.text;
        }
        return values;
    }

    Flickable {
        anchors.fill: parent
        anchors.bottomMargin: Qt.inputMethod.visible ? Qt.inputMethod.keyboardRectangle.height : 0 // qmllint disable
        contentHeight: form.implicitHeight + 2 * Theme.spacingLarge
        clip: true

        ColumnLayout {
            id: form
            x: Theme.spacingLarge
            y: Theme.spacingSmall
            width: parent.width - 2 * Theme.spacingLarge
            spacing: Theme.spacingMedium

            Label {
                objectName: "memberEditorTitle"
                text: sheet.controller.editorTitle
                font.weight: Font.Bold
                font.pixelSize: Theme.textButton
                color: Theme.textPrimary
            }

            Repeater {
                id: fields
                model: sheet.controller.editorFields
                delegate: TextField {
                    id: field
                    required property var modelData
                    required property int index
                    readonly property string columnId: modelData.id
                    objectName: "memberField_" + modelData.id
                    Layout.fillWidth: true
                    // The column's label stays above a filled field, where the placeholder is gone.
                    topPadding: Theme.spacingLarge + Theme.spacingTiny
                    placeholderText: modelData.label
                    text: modelData.value
                    inputMethodHints: modelData.number ? Qt.ImhFormattedNumbersOnly : Qt.ImhNone

                    Label {
                        objectName: "memberFieldLabel_" + field.columnId
                        x: field.leftPadding
                        y: Theme.spacingTiny
                        visible: field.text.length > 0
                        text: field.modelData.label
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.textCaption
                        color: field.activeFocus ? Theme.primary : Theme.textSecondary
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.spacingSmall
                Button {
                    objectName: "memberEditorDelete"
                    visible: !sheet.controller.editorIsNew
                    enabled: !sheet.controller.saving
                    text: I18n.t("Löschen")
                    palette.buttonText: Theme.error
                    flat: true
                    onClicked: deleteQuestion.open()
                }
                Item {
                    Layout.fillWidth: true
                }
                Button {
                    objectName: "memberEditorCancel"
                    text: I18n.t("Abbrechen")
                    flat: true
                    onClicked: sheet.close()
                }
                Button {
                    objectName: "memberEditorSave"
                    text: I18n.t("Sichern")
                    highlighted: true
                    enabled: !sheet.controller.saving
                    onClicked: sheet.controller.saveEditor(sheet.texts())
                }
            }
        }
    }

    Dialog {
        id: deleteQuestion
        objectName: "memberDeleteDialog"
        modal: true
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(parent ? parent.width - 2 * Theme.spacingLarge : Theme.dialogWidth, Theme.dialogWidth)
        title: I18n.t("Mitglied löschen?")
        Label {
            width: parent.width
            text: I18n.t("Der Eintrag wird entfernt.")
            wrapMode: Text.Wrap
            color: Theme.textPrimary
        }
        footer: DialogButtonBox {
            Button {
                objectName: "memberDeleteCancel"
                text: I18n.t("Abbrechen")
                flat: true
                onClicked: deleteQuestion.close()
            }
            Button {
                objectName: "memberDeleteConfirm"
                text: I18n.t("Löschen")
                palette.buttonText: Theme.error
                flat: true
                onClicked: {
                    deleteQuestion.close();
                    sheet.controller.deleteEditorEntry();
                }
            }
        }
    }
}
