pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Plugins
import Vynora.Shared
import Vynora.Sprint
import Vynora.Ui

// One item of the open planning: title, description, priority, story points, effort, assignee,
// sprints with their shares and, once planned, the status. Save writes the edited fields; a
// status chip, a sprint row, a share and the assignee are written at once. Delete is offered to
// every member; the service refuses whoever may not.
Page {
    id: screen

    required property SprintPlanningModel model
    required property string itemId
    readonly property SprintItemEditorController controller: editor
    property bool changed: false
    property int priority: 0
    property int points: 0
    property string shareSprint: ""
    property string shareSprintName: ""
    readonly property var statuses: [
        {
            "value": 0,
            "label": "Offen",
            "colour": Theme.textSecondary
        },
        {
            "value": 1,
            "label": "In Arbeit",
            "colour": Theme.primary
        },
        {
            "value": 2,
            "label": "Erledigt",
            "colour": Theme.success
        }
    ]

    objectName: "sprintItemEditor"
    title: editor.found ? I18n.t("Item bearbeiten") : I18n.t("Item")
    background: Rectangle {
        color: Theme.background
    }

    SprintItemEditorController {
        id: editor
        model: screen.model
        itemId: screen.itemId
        onOpened: {
            titleField.text = editor.initialTitle;
            descriptionField.text = editor.initialDescription;
            estimateField.text = editor.initialEstimate;
            remainingField.text = editor.initialRemaining;
            screen.priority = editor.initialPriority;
            screen.points = editor.initialPoints;
            screen.changed = false;
        }
        onSaved: screen.changed = false
        onDeleted: Navigation.back()
    }

    function save() {
        editor.save(titleField.text, descriptionField.text, screen.priority, screen.points, estimateField.text, remainingField.text);
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            BackArrow {
                id: back
            }
            Label {
                Layout.fillWidth: true
                Layout.leftMargin: back.visible ? 0 : Theme.spacingLarge
                text: screen.title
                textFormat: Text.PlainText
                font.pixelSize: Theme.textTitle
            }
            ToolButton {
                objectName: "sprintItemSave"
                visible: editor.found && screen.changed
                text: PluginLabels.save()
                font.bold: true
                onClicked: screen.save()
            }
            ToolButton {
                objectName: "sprintItemDelete"
                visible: editor.canDelete
                onClicked: deleteDialog.open()
                contentItem: MaterialIcon {
                    // delete_outline
                    codePoint: 0xE92E
                    font.pixelSize: Theme.iconSmall
                    color: Theme.error
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
    }

    Label {
        objectName: "sprintItemMissing"
        anchors.centerIn: parent
        visible: !editor.found
        text: I18n.t("Item nicht gefunden")
        textFormat: Text.PlainText
        color: Theme.textPrimary
        font.pixelSize: Theme.textBody
    }

    Flickable {
        anchors.fill: parent
        visible: editor.found
        contentHeight: body.implicitHeight + 2 * Theme.spacingMedium
        clip: true

        Column {
            id: body
            x: Theme.spacingMedium
            y: Theme.spacingMedium
            width: parent.width - 2 * Theme.spacingMedium
            spacing: Theme.spacingSmall

            TextField {
                id: titleField
                objectName: "sprintItemTitle"
                width: parent.width
                placeholderText: I18n.t("Titel")
                font.pixelSize: Theme.textTitle
                font.bold: true
                onTextEdited: screen.changed = true
            }
            TextArea {
                id: descriptionField
                objectName: "sprintItemDescription"
                width: parent.width
                wrapMode: TextEdit.Wrap
                placeholderText: I18n.t("Beschreibung")
                onTextChanged: {
                    if (descriptionField.activeFocus)
                        screen.changed = true;
                }
            }
            Label {
                visible: editor.attachments.length > 0
                text: I18n.t("Anhänge (Kanban-Karte)")
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
                font.bold: true
            }
            Flow {
                width: parent.width
                spacing: Theme.spacingSmall
                Repeater {
                    model: editor.attachments
                    // A tap opens the file the way the card's own chips do.
                    delegate: Rectangle {
                        id: chip
                        required property var modelData
                        objectName: "sprintAttachment_" + chip.modelData.name
                        width: chipRow.implicitWidth + 2 * Theme.spacingSmall
                        height: chipRow.implicitHeight + Theme.spacingSmall
                        radius: height / 2
                        color: Theme.cardBackground
                        border.width: 1
                        border.color: Theme.divider
                        TapHandler {
                            onTapped: editor.openAttachment(chip.modelData.eventId)
                        }
                        Row {
                            id: chipRow
                            anchors.centerIn: parent
                            spacing: Theme.spacingSmall
                            MaterialIcon {
                                // image, insert_drive_file
                                codePoint: chip.modelData.image ? 0xE3F4 : 0xE24D
                                color: Theme.textSecondary
                                font.pixelSize: Theme.iconSmall
                            }
                            Label {
                                width: Math.min(implicitWidth, Theme.dialogWidth / 2)
                                text: chip.modelData.name
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                color: Theme.textPrimary
                                font.pixelSize: Theme.textSmall
                            }
                        }
                    }
                }
            }
            Label {
                text: I18n.t("Priorität")
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
                font.bold: true
            }
            Flow {
                width: parent.width
                spacing: Theme.spacingSmall
                Repeater {
                    model: editor.priorityChoices
                    delegate: SprintChip {
                        id: priorityChip
                        required property var modelData
                        objectName: "sprintPriority_" + priorityChip.modelData.value
                        selected: screen.priority === priorityChip.modelData.value
                        tint: priorityChip.modelData.colour
                        text: priorityChip.modelData.label
                        onClicked: {
                            screen.priority = priorityChip.modelData.value;
                            screen.changed = true;
                        }
                    }
                }
            }
            Label {
                text: "Story Points"
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
                font.bold: true
            }
            Flow {
                width: parent.width
                spacing: Theme.spacingSmall
                Repeater {
                    model: [0, 1, 2, 3, 5, 8, 13, 21]
                    delegate: SprintChip {
                        id: pointChip
                        required property int modelData
                        objectName: "sprintPoints_" + pointChip.modelData
                        selected: screen.points === pointChip.modelData
                        tint: Theme.primary
                        text: pointChip.modelData === 0 ? "?" : String(pointChip.modelData)
                        onClicked: {
                            screen.points = pointChip.modelData;
                            screen.changed = true;
                        }
                    }
                }
            }
            Label {
                text: I18n.t("Aufwand")
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
                font.bold: true
            }
            RowLayout {
                width: parent.width
                TextField {
                    id: estimateField
                    objectName: "sprintItemEstimate"
                    Layout.fillWidth: true
                    placeholderText: I18n.t("Schätzung (h)")
                    onTextEdited: screen.changed = true
                }
                TextField {
                    id: remainingField
                    objectName: "sprintItemRemaining"
                    Layout.fillWidth: true
                    placeholderText: editor.remainingHint !== "" ? I18n.t("Rest (h)") + " · " + editor.remainingHint : I18n.t("Rest (h)")
                    onTextEdited: screen.changed = true
                }
            }
            Label {
                text: I18n.t("Zugewiesen an")
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
                font.bold: true
            }
            ItemDelegate {
                objectName: "sprintItemAssignee"
                width: parent.width
                onClicked: memberSheet.open()
                contentItem: RowLayout {
                    spacing: Theme.spacingMedium
                    Rectangle {
                        implicitWidth: Theme.avatarTile
                        implicitHeight: Theme.avatarTile
                        radius: height / 2
                        color: Qt.alpha(Theme.primary, editor.assigneeName !== "" ? Theme.tintOpacity : 0)
                        Label {
                            anchors.centerIn: parent
                            text: editor.assigneeName !== "" ? editor.assigneeName.charAt(0).toUpperCase() : ""
                            textFormat: Text.PlainText
                            color: Theme.primary
                            font.bold: true
                        }
                        MaterialIcon {
                            anchors.centerIn: parent
                            visible: editor.assigneeName === ""
                            // person_outline
                            codePoint: 0xE7FF
                            color: Theme.textSecondary
                            font.pixelSize: Theme.iconSmall
                        }
                    }
                    Label {
                        Layout.fillWidth: true
                        text: editor.assigneeName !== "" ? editor.assigneeName : I18n.t("Nicht zugewiesen")
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: editor.assigneeName !== "" ? Theme.textPrimary : Theme.textSecondary
                        font.pixelSize: Theme.textBody
                    }
                    ToolButton {
                        objectName: "sprintAssigneeClear"
                        visible: editor.assigneeName !== ""
                        text: "×"
                        onClicked: editor.assign("")
                    }
                    MaterialIcon {
                        visible: editor.assigneeName === ""
                        // chevron_right
                        codePoint: 0xE5CC
                        color: Theme.textSecondary
                        font.pixelSize: Theme.iconSmall
                    }
                }
            }
            Label {
                text: "Sprints"
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
                font.bold: true
            }
            CheckDelegate {
                objectName: "sprintRowBacklog"
                width: parent.width
                checkable: false
                checked: !editor.hasAllocation
                text: I18n.t("Backlog")
                onClicked: editor.moveToBacklog()
            }
            Repeater {
                model: editor.sprintRows
                delegate: RowLayout {
                    id: sprintRow
                    required property var modelData
                    width: body.width
                    CheckDelegate {
                        objectName: "sprintRow_" + sprintRow.modelData.id
                        Layout.fillWidth: true
                        checkable: false
                        enabled: sprintRow.modelData.state !== "done"
                        checked: sprintRow.modelData.state !== "open"
                        text: sprintRow.modelData.name + " · " + sprintRow.modelData.label
                        onClicked: editor.toggleSprint(sprintRow.modelData.id)
                    }
                    Button {
                        objectName: "sprintShare_" + sprintRow.modelData.id
                        visible: sprintRow.modelData.state === "in"
                        flat: true
                        text: sprintRow.modelData.hours === "" ? I18n.t("Anteil") : sprintRow.modelData.hours
                        onClicked: {
                            screen.shareSprint = sprintRow.modelData.id;
                            screen.shareSprintName = sprintRow.modelData.name;
                            shareField.text = sprintRow.modelData.share;
                            shareDialog.open();
                        }
                    }
                }
            }
            Label {
                visible: editor.hasAllocation
                text: I18n.t("Status")
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
                font.bold: true
            }
            Flow {
                width: parent.width
                spacing: Theme.spacingSmall
                visible: editor.hasAllocation
                Repeater {
                    model: screen.statuses
                    delegate: SprintChip {
                        id: statusChip
                        required property var modelData
                        objectName: "sprintStatusChip_" + statusChip.modelData.value
                        selected: editor.status === statusChip.modelData.value
                        tint: statusChip.modelData.colour
                        text: statusChip.modelData.label
                        onClicked: editor.changeStatus(statusChip.modelData.value)
                    }
                }
            }
            Row {
                visible: editor.linked
                spacing: Theme.spacingSmall
                MaterialIcon {
                    // link
                    codePoint: 0xE157
                    color: Theme.textSecondary
                    font.pixelSize: Theme.iconSmall
                }
                Label {
                    objectName: "sprintItemLinked"
                    text: I18n.t("Verknüpft mit Kanban-Karte")
                    textFormat: Text.PlainText
                    color: Theme.textSecondary
                    font.pixelSize: Theme.textSmall
                }
            }
        }
    }

    Dialog {
        id: memberSheet
        objectName: "sprintMemberSheet"
        modal: true
        anchors.centerIn: parent
        width: Math.min(Theme.dialogWidth, screen.width - 2 * Theme.spacingLarge)
        title: I18n.t("Mitglied zuweisen")
        standardButtons: Dialog.NoButton

        Column {
            width: parent.width
            ItemDelegate {
                objectName: "sprintAssignNobody"
                width: parent.width
                text: I18n.t("Niemand")
                onClicked: {
                    editor.assign("");
                    memberSheet.close();
                }
            }
            Repeater {
                model: editor.members
                delegate: ItemDelegate {
                    id: member
                    required property var modelData
                    objectName: "sprintAssign_" + member.modelData.id
                    width: parent.width
                    text: member.modelData.name + (member.modelData.current ? "  ✓" : "") + (member.modelData.hours !== "" ? "
" + member.modelData.hours : "")
                    onClicked: {
                        editor.assign(member.modelData.id);
                        memberSheet.close();
                    }
                }
            }
        }
    }

    Dialog {
        id: shareDialog
        objectName: "sprintShareDialog"
        modal: true
        anchors.centerIn: parent
        width: Math.min(Theme.dialogWidth, screen.width - 2 * Theme.spacingLarge)
        title: I18n.t("Anteil in „{sprint}“", {
                          "sprint": screen.shareSprintName
                      })
        standardButtons: Dialog.NoButton

        Column {
            width: parent.width
            spacing: Theme.spacingSmall
            TextField {
                id: shareField
                objectName: "sprintShareHours"
                width: parent.width
                placeholderText: I18n.t("Stunden")
            }
            Label {
                width: parent.width
                text: I18n.t("Leer = Gesamtschätzung zählt")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
            }
        }

        footer: DialogButtonBox {
            Button {
                flat: true
                text: PluginLabels.cancel()
                onClicked: shareDialog.close()
            }
            Button {
                objectName: "sprintShareApply"
                flat: true
                text: I18n.t("Übernehmen")
                onClicked: {
                    editor.setShare(screen.shareSprint, shareField.text);
                    shareDialog.close();
                }
            }
        }
    }

    Dialog {
        id: deleteDialog
        objectName: "sprintItemDeleteDialog"
        modal: true
        anchors.centerIn: parent
        width: Math.min(Theme.dialogWidth, screen.width - 2 * Theme.spacingLarge)
        title: I18n.t("Item löschen?")
        standardButtons: Dialog.NoButton

        footer: DialogButtonBox {
            Button {
                flat: true
                text: PluginLabels.cancel()
                onClicked: deleteDialog.close()
            }
            SprintChip {
                objectName: "sprintItemDeleteConfirm"
                selected: true
                tint: Theme.error
                text: PluginLabels.remove()
                onClicked: {
                    deleteDialog.close();
                    editor.remove();
                }
            }
        }
    }
}
