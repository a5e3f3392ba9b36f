pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Chat
import Vynora.Elements
import Vynora.Lists
import Vynora.Shared
import Vynora.Ui

// "Aufgabe": a task's title, note, priority and due date, or its deletion. It writes nothing:
// "Sichern" hands the fields as typed to `saved`, "Löschen" asks through `deleteRequested`,
// "Abbrechen" and dismissing change nothing.
Dialog {
    id: editor

    property string taskId
    readonly property TodoTaskEditorController draft: fields

    signal saved(string taskId, string title, string note, int priority, real dueAt)
    signal deleteRequested(string taskId)

    objectName: "todoTaskEditor"
    modal: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(parent ? parent.width - 2 * Theme.spacingLarge : Theme.dialogWidth, Theme.dialogWidth)
    title: I18n.t("Aufgabe")

    // Opens the editor filled from the task.
    function openFor(taskId, title, notes, priority, dueAt) {
        editor.taskId = taskId;
        fields.load(title, notes, priority, dueAt);
        titleField.text = fields.title;
        noteField.text = fields.note;
        priorityBox.currentIndex = Qt.binding(() => fields.priority);
        editor.open();
    }
    // The due-date choice: from the set day (or today) between the days offered.
    function pickDueDate() {
        dates.pickDate(fields.pickInitial, fields.pickFirst, fields.pickLast);
    }

    onOpened: titleField.forceActiveFocus()

    TodoTaskEditorController {
        id: fields
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.spacingSmall

        TextField {
            id: titleField
            objectName: "todoEditorTitle"
            Layout.fillWidth: true
            placeholderText: I18n.t("Was ist zu tun?")
            onTextEdited: fields.title = titleField.text
        }
        TextArea {
            id: noteField
            objectName: "todoEditorNote"
            Layout.fillWidth: true
            // One to three lines; a longer note scrolls inside.
            Layout.maximumHeight: noteLines.height * 3 + noteField.topPadding + noteField.bottomPadding
            placeholderText: I18n.t("Notiz (optional)")
            wrapMode: TextEdit.Wrap
            onTextChanged: fields.note = noteField.text
            FontMetrics {
                id: noteLines
                font: noteField.font
            }
        }
        Label {
            text: I18n.t("Priorität")
            textFormat: Text.PlainText
            color: Theme.textSecondary
            font.pixelSize: Theme.textSmall
        }
        ComboBox {
            id: priorityBox
            objectName: "todoEditorPriority"
            Layout.fillWidth: true
            model: fields.priorityLabels
            currentIndex: fields.priority
            onActivated: index => fields.priority = index
        }
        ItemDelegate {
            objectName: "todoEditorDue"
            Layout.fillWidth: true
            onClicked: editor.pickDueDate()
            contentItem: RowLayout {
                spacing: Theme.spacingMedium
                MaterialIcon {
                    // event
                    codePoint: 0xE878
                    font.pixelSize: Theme.iconSmall
                    color: Theme.textSecondary
                }
                Label {
                    objectName: "todoEditorDueText"
                    Layout.fillWidth: true
                    text: fields.dueText
                    textFormat: Text.PlainText
                    color: Theme.textPrimary
                    font.pixelSize: Theme.textBody
                }
                ToolButton {
                    objectName: "todoEditorClearDue"
                    visible: fields.hasDue
                    contentItem: MaterialIcon {
                        // clear
                        codePoint: 0xE14C
                        font.pixelSize: Theme.iconSmall
                        color: Theme.textSecondary
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    ToolTip.visible: hovered
                    ToolTip.text: I18n.t("Termin entfernen")
                    onClicked: fields.clearDue()
                }
            }
        }
    }

    footer: EditorActionRow {
        deletable: true
        onDeleteRequested: {
            editor.close();
            editor.deleteRequested(editor.taskId);
        }
        onCancelRequested: editor.close()
        onSaveRequested: {
            editor.close();
            editor.saved(editor.taskId, fields.title, fields.note, fields.priority, fields.dueAt);
        }
    }

    DatePickerDialog {
        id: dates
        onPicked: (year, month, day) => fields.pickDay(year, month, day)
    }
}
