pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Notes
import Vynora.Plugins
import Vynora.Shared

// The sheet beside a note's text: participants, due date, tasks and the change history. It opens
// at 0.7 of the window's height and its handle drags it between 0.4 and 0.95.
Drawer {
    id: panel

    property string roomId
    property string noteId
    property real share: 0.7
    readonly property MeetingNoteDetailsController controller: details

    function show(roomId, noteId) {
        panel.roomId = roomId;
        panel.noteId = noteId;
        panel.share = 0.7;
        details.roomId = roomId;
        details.noteId = noteId;
        panel.open();
    }

    objectName: "meetingNoteDetailsPanel"
    edge: Qt.BottomEdge
    width: parent ? parent.width : 0
    height: parent ? parent.height * panel.share : 0
    interactive: false

    MeetingNoteDetailsController {
        id: details
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Item {
            objectName: "detailsHandle"
            Layout.fillWidth: true
            implicitHeight: Theme.buttonHeight / 2
            Rectangle {
                anchors.centerIn: parent
                width: Theme.iconLarge
                height: Theme.spacingTiny
                radius: height / 2
                color: Theme.divider
            }
            ToolButton {
                objectName: "detailsClose"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: "✕"
                ToolTip.visible: hovered
                ToolTip.text: details.text("Schließen")
                onClicked: panel.close()
            }
            DragHandler {
                target: null
                yAxis.enabled: true
                xAxis.enabled: false
                property real startShare: 0.7
                onActiveChanged: if (active) startShare = panel.share
                onTranslationChanged: {
                    if (!panel.parent)
                        return;
                    const moved = startShare - translation.y / panel.parent.height;
                    panel.share = Math.max(0.4, Math.min(0.95, moved));
                }
            }
        }

        ScrollView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth

            ColumnLayout {
                width: parent.width
                spacing: Theme.spacingMedium

                // Participants.
                RowLayout {
                    Layout.fillWidth: true
                    Layout.margins: Theme.spacingLarge
                    Label {
                        Layout.fillWidth: true
                        text: details.text("Teilnehmer").toUpperCase()
                        font.bold: true
                        color: Theme.textSecondary
                    }
                    ToolButton {
                        objectName: "addParticipant"
                        visible: details.editable
                        text: "+"
                        onClicked: candidateSheet.open()
                    }
                }
                Flow {
                    Layout.fillWidth: true
                    Layout.leftMargin: Theme.spacingLarge
                    Layout.rightMargin: Theme.spacingLarge
                    spacing: Theme.spacingSmall
                    Label {
                        visible: details.participants.length === 0
                        text: details.text("Keine Teilnehmer")
                        color: Theme.textTertiary
                    }
                    Repeater {
                        model: details.participants
                        delegate: Button {
                            required property var modelData
                            objectName: "participantChip"
                            text: modelData.name + (details.editable ? "  ✕" : "")
                            flat: true
                            enabled: details.editable
                            onClicked: details.removeParticipant(modelData.userId)
                        }
                    }
                }

                // Due date.
                Label {
                    Layout.leftMargin: Theme.spacingLarge
                    text: details.text("Fälligkeit").toUpperCase()
                    font.bold: true
                    color: Theme.textSecondary
                }
                RowLayout {
                    Layout.leftMargin: Theme.spacingLarge
                    Label {
                        text: "📅"
                        color: details.dueOverdue ? Theme.error : Theme.textTertiary
                    }
                    Button {
                        objectName: "dueDateButton"
                        flat: true
                        enabled: details.editable
                        text: details.dueText
                        palette.buttonText: details.dueSet ? Theme.textPrimary : Theme.textTertiary
                        onClicked: picker.ask("")
                    }
                    ToolButton {
                        objectName: "clearDueDate"
                        visible: details.editable && details.dueSet
                        text: "✕"
                        onClicked: details.clearDueDate()
                    }
                }
                CheckBox {
                    objectName: "dueCompleted"
                    Layout.leftMargin: Theme.spacingLarge
                    visible: details.dueSet
                    enabled: details.editable
                    checked: details.dueCompleted
                    text: details.text("Erledigt")
                    onToggled: details.setDueCompleted(checked)
                }

                // Tasks.
                RowLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: Theme.spacingLarge
                    Layout.rightMargin: Theme.spacingLarge
                    Label {
                        Layout.fillWidth: true
                        text: details.text("Aufgaben").toUpperCase()
                        font.bold: true
                        color: Theme.textSecondary
                    }
                    ToolButton {
                        objectName: "addTask"
                        visible: details.editable
                        text: "+"
                        onClicked: details.addTask()
                    }
                }
                Label {
                    Layout.leftMargin: Theme.spacingLarge
                    visible: details.tasks.length === 0
                    text: details.text("Keine Aufgaben")
                    color: Theme.textTertiary
                }
                Repeater {
                    model: details.tasks
                    delegate: ColumnLayout {
                        id: taskRow
                        required property var modelData
                        objectName: "taskRow"
                        Layout.fillWidth: true
                        Layout.leftMargin: Theme.spacingLarge
                        Layout.rightMargin: Theme.spacingLarge
                        RowLayout {
                            CheckBox {
                                objectName: "taskDone"
                                enabled: details.editable
                                checked: taskRow.modelData.done
                                onToggled: details.setTaskDone(taskRow.modelData.id, checked)
                            }
                            TextField {
                                objectName: "taskText"
                                Layout.fillWidth: true
                                text: taskRow.modelData.text
                                readOnly: !details.editable
                                placeholderText: details.text("Aufgabe…")
                                font.strikeout: taskRow.modelData.done
                                background: null
                                onTextEdited: details.typeTaskText(taskRow.modelData.id, text)
                                onAccepted: details.commitTaskText()
                            }
                            ToolButton {
                                objectName: "removeTask"
                                visible: details.editable
                                text: "✕"
                                onClicked: details.removeTask(taskRow.modelData.id)
                            }
                        }
                        RowLayout {
                            Layout.leftMargin: Theme.spacingXLarge
                            Button {
                                objectName: "taskAssignee"
                                flat: true
                                enabled: details.editable
                                text: "👤 " + taskRow.modelData.assignee
                                palette.buttonText: Theme.textSecondary
                                onClicked: assigneeSheet.ask(taskRow.modelData.id)
                            }
                            Button {
                                objectName: "taskDue"
                                flat: true
                                enabled: details.editable
                                text: "📅 " + taskRow.modelData.dueText
                                palette.buttonText: taskRow.modelData.overdue ? Theme.error : Theme.textSecondary
                                onClicked: picker.ask(taskRow.modelData.id)
                            }
                        }
                    }
                }

                // History, newest first.
                Label {
                    Layout.leftMargin: Theme.spacingLarge
                    text: details.text("Änderungsverlauf").toUpperCase()
                    font.bold: true
                    color: Theme.textSecondary
                }
                Label {
                    Layout.leftMargin: Theme.spacingLarge
                    visible: details.history.length === 0
                    text: details.text("Keine Einträge")
                    color: Theme.textTertiary
                }
                Repeater {
                    model: details.history
                    delegate: ColumnLayout {
                        id: entry
                        required property var modelData
                        Layout.leftMargin: Theme.spacingLarge
                        Layout.bottomMargin: Theme.spacingSmall
                        Label {
                            objectName: "historyHead"
                            text: entry.modelData.head
                            textFormat: Text.PlainText
                            color: Theme.textTertiary
                            font.pixelSize: Theme.textSmall
                        }
                        Repeater {
                            model: entry.modelData.lines
                            delegate: Label {
                                required property string modelData
                                objectName: "historyLine"
                                Layout.leftMargin: Theme.spacingMedium
                                text: modelData
                                textFormat: Text.PlainText
                                color: Theme.textSecondary
                            }
                        }
                    }
                }
            }
        }
    }

    // The joined members not yet taking part.
    Dialog {
        id: candidateSheet
        objectName: "participantSheet"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        width: Math.min(Theme.dialogWidth, panel.width - 2 * Theme.spacingLarge)
        property var rows: []
        onAboutToShow: candidateSheet.rows = details.candidates()
        Connections {
            target: details
            function onChanged() {
                if (candidateSheet.visible)
                    candidateSheet.rows = details.candidates();
            }
        }
        ColumnLayout {
            width: parent.width
            Label {
                visible: candidateSheet.rows.length === 0
                text: details.text("Alle Mitglieder bereits hinzugefügt.")
            }
            Repeater {
                model: candidateSheet.rows
                delegate: ItemDelegate {
                    required property var modelData
                    objectName: "candidate_" + modelData.userId
                    Layout.fillWidth: true
                    text: modelData.name
                    onClicked: {
                        details.addParticipant(modelData.userId);
                        candidateSheet.close();
                    }
                }
            }
        }
    }

    // "Niemand" and every joined member.
    Dialog {
        id: assigneeSheet
        objectName: "assigneeSheet"
        property string taskId
        property var rows: []
        function ask(taskId) {
            assigneeSheet.taskId = taskId;
            assigneeSheet.rows = details.members();
            assigneeSheet.open();
        }
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        width: Math.min(Theme.dialogWidth, panel.width - 2 * Theme.spacingLarge)
        ColumnLayout {
            width: parent.width
            ItemDelegate {
                objectName: "assigneeNobody"
                Layout.fillWidth: true
                text: details.text("Niemand")
                onClicked: {
                    details.setTaskAssignee(assigneeSheet.taskId, "");
                    assigneeSheet.close();
                }
            }
            Repeater {
                model: assigneeSheet.rows
                delegate: ItemDelegate {
                    required property var modelData
                    objectName: "assignee_" + modelData.userId
                    Layout.fillWidth: true
                    text: modelData.name
                    onClicked: {
                        details.setTaskAssignee(assigneeSheet.taskId, modelData.userId);
                        assigneeSheet.close();
                    }
                }
            }
        }
    }

    DatePickerDialog {
        id: picker
        property string taskId
        function ask(taskId) {
            picker.taskId = taskId;
            const range = details.pickerRange(taskId);
            picker.pickDate(range[0], range[1], range[2]);
        }
        onPicked: (year, month, day) => {
            if (picker.taskId.length > 0)
                details.setTaskDueDate(picker.taskId, year, month, day);
            else
                details.setDueDate(year, month, day);
        }
    }
}
