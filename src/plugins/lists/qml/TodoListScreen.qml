pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Chat
import Vynora.Elements
import Vynora.Lists
import Vynora.PluginModules
import Vynora.Shared
import Vynora.Ui

// One to-do list: the "Nur meine" filter, the tasks in their order with check box, chips and the
// assign action, the input row; a tap on a task opens the editor. The menu renames the list,
// removes the done tasks and deletes the list after the code confirmation. A list deleted by
// anyone turns the screen into the deleted notice.
Page {
    id: screen

    required property string roomId
    required property string listId
    readonly property TodoListController controller: list

    objectName: "todoListScreen"
    title: list.deleted ? "" : list.name
    background: Rectangle {
        color: Theme.background
    }

    TodoListController {
        id: list
        roomId: screen.roomId
        listId: screen.listId
        onAssignSheetReady: assignSheet.open()
        onFinished: Navigation.back()
    }

    // The menu's entries by value.
    function onMenuAction(value) {
        if (value === "rename")
            renameDialog.start();
        else if (value === "clear_done")
            list.clearDone();
        else if (value === "delete")
            confirm.confirmWithCode("delete", I18n.t("Löschen"), I18n.t("Liste löschen"), list.deleteMessage());
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            ToolButton {
                objectName: "todoListBack"
                text: "‹"
                onClicked: Navigation.back()
            }
            Label {
                objectName: "todoListTitle"
                Layout.fillWidth: true
                text: screen.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.textTitle
            }
            ToolButton {
                objectName: "todoListMenu"
                visible: !list.deleted
                text: "⋮"
                onClicked: menu.open()
                Menu {
                    id: menu
                    Instantiator {
                        model: list.menuItems
                        delegate: MenuItem {
                            required property var modelData
                            objectName: "todoMenu_" + modelData.value
                            text: modelData.label
                            onTriggered: screen.onMenuAction(modelData.value)
                        }
                        onObjectAdded: (index, object) => menu.insertItem(index, object)
                        onObjectRemoved: (index, object) => menu.removeItem(object)
                    }
                }
            }
        }
    }

    Label {
        objectName: "todoListDeleted"
        anchors.centerIn: parent
        visible: list.deleted
        text: I18n.t("Diese Liste wurde gelöscht.")
        textFormat: Text.PlainText
        color: Theme.textSecondary
        font.pixelSize: Theme.textBody
    }

    ColumnLayout {
        anchors.fill: parent
        visible: !list.deleted
        spacing: 0

        RowLayout {
            objectName: "todoFilterBar"
            Layout.fillWidth: true
            Layout.margins: Theme.spacingMedium
            FilterChip {
                objectName: "todoOnlyMine"
                text: list.filterLabel
                selected: list.onlyMine
                onClicked: list.onlyMine = !list.onlyMine
            }
            Item {
                Layout.fillWidth: true
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Label {
                objectName: "todoListEmpty"
                anchors.centerIn: parent
                width: Math.min(parent.width - 2 * Theme.spacingPage, Theme.readableWidth)
                visible: list.tasks.count === 0
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: list.emptyText
                textFormat: Text.PlainText
                color: Theme.textTertiary
                font.pixelSize: Theme.textBody
            }

            ListView {
                id: rows
                objectName: "todoTasks"
                anchors.fill: parent
                model: list.tasks
                clip: true
                delegate: TaskRow {
                    width: rows.width
                }
            }
        }

        RowLayout {
            objectName: "todoAddRow"
            Layout.fillWidth: true
            Layout.margins: Theme.spacingMedium
            spacing: Theme.spacingSmall
            TextField {
                id: addField
                objectName: "todoAddField"
                Layout.fillWidth: true
                placeholderText: I18n.t("Aufgabe hinzufügen")
                text: list.addText
                EnterKey.type: Qt.EnterKeyDone
                onTextEdited: list.addText = addField.text
                onAccepted: list.addTask()
            }
            RoundButton {
                objectName: "todoAddButton"
                highlighted: true
                text: "+"
                font.pixelSize: Theme.textTitle
                onClicked: list.addTask()
            }
        }
    }

    component FilterChip: AbstractButton {
        id: chip
        property bool selected

        leftPadding: Theme.spacingMedium
        rightPadding: Theme.spacingMedium
        topPadding: Theme.spacingTiny
        bottomPadding: Theme.spacingTiny
        implicitWidth: implicitContentWidth + leftPadding + rightPadding
        implicitHeight: implicitContentHeight + topPadding + bottomPadding
        background: Rectangle {
            radius: Theme.radiusSmall
            color: chip.selected ? Qt.alpha(Theme.primary, Theme.chipFillOpacity) : "transparent"
            border.width: 1
            border.color: chip.selected ? Theme.primary : Theme.divider
        }
        contentItem: RowLayout {
            spacing: Theme.spacingTiny
            MaterialIcon {
                visible: chip.selected
                // check
                codePoint: 0xE5CA
                font.pixelSize: Theme.iconTiny
                color: Theme.primary
            }
            Label {
                objectName: "todoOnlyMineLabel"
                text: chip.text
                textFormat: Text.PlainText
                color: chip.selected ? Theme.primary : Theme.textSecondary
                font.pixelSize: Theme.textSmall
            }
        }
    }

    component TaskChip: RowLayout {
        id: taskChip
        property int symbol
        property string label
        property color tint: Theme.textTertiary
        property bool strong: false

        spacing: Theme.spacingTiny
        MaterialIcon {
            codePoint: taskChip.symbol
            font.pixelSize: Theme.iconTiny
            color: taskChip.tint
        }
        Label {
            objectName: "todoChipText"
            text: taskChip.label
            textFormat: Text.PlainText
            color: taskChip.tint
            font.pixelSize: Theme.textCaption
            font.weight: taskChip.strong ? Font.Bold : Font.Normal
        }
    }

    component TaskRow: Item {
        id: row
        required property string key
        required property string title
        required property string notes
        required property bool done
        required property bool high
        required property int priority
        required property var dueAt
        required property string dueText
        required property bool overdue
        required property string assignee
        required property string doneBy

        objectName: "todoTask_" + row.key
        implicitHeight: taskLine.implicitHeight + 2 * Theme.spacingSmall

        // A tap beside the check box and the assign button opens the editor.
        MouseArea {
            objectName: "todoTaskTap"
            anchors.fill: parent
            onClicked: editor.openFor(row.key, row.title, row.notes, row.priority, Number(row.dueAt))
        }

        RowLayout {
            id: taskLine
            anchors.fill: parent
            anchors.leftMargin: Theme.spacingSmall
            anchors.rightMargin: Theme.spacingSmall
            anchors.topMargin: Theme.spacingSmall
            anchors.bottomMargin: Theme.spacingSmall
            spacing: Theme.spacingSmall
            CheckBox {
                id: check
                objectName: "todoTaskCheck"
                Layout.alignment: Qt.AlignTop
                checked: row.done
                onClicked: {
                    list.toggleDone(row.key);
                    // The store's answer shows, not the tap.
                    check.checked = Qt.binding(() => row.done);
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: Theme.spacingTiny
                RowLayout {
                    Layout.fillWidth: true
                    spacing: Theme.spacingTiny
                    MaterialIcon {
                        objectName: "todoTaskHigh"
                        visible: row.high
                        // priority_high
                        codePoint: 0xE645
                        font.pixelSize: Theme.iconTiny
                        color: Theme.error
                    }
                    Label {
                        objectName: "todoTaskTitle"
                        Layout.fillWidth: true
                        text: row.title
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: row.done ? Theme.textTertiary : Theme.textPrimary
                        font.pixelSize: Theme.textBody
                        font.strikeout: row.done
                    }
                }
                Label {
                    objectName: "todoTaskNotes"
                    Layout.fillWidth: true
                    visible: row.notes !== ""
                    text: row.notes
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    color: Theme.textSecondary
                    font.pixelSize: Theme.textSmall
                }
                Flow {
                    Layout.fillWidth: true
                    visible: row.dueText !== "" || row.assignee !== "" || row.doneBy !== ""
                    spacing: Theme.spacingMedium
                    TaskChip {
                        objectName: "todoTaskDue"
                        visible: row.dueText !== ""
                        // event
                        symbol: 0xE878
                        label: row.dueText
                        tint: row.overdue ? Theme.error : Theme.textTertiary
                        strong: row.overdue
                    }
                    TaskChip {
                        objectName: "todoTaskAssignee"
                        visible: row.assignee !== ""
                        // person
                        symbol: 0xE7FD
                        label: row.assignee
                    }
                    TaskChip {
                        objectName: "todoTaskDoneBy"
                        visible: row.doneBy !== ""
                        // check
                        symbol: 0xE5CA
                        label: row.doneBy
                    }
                }
            }
            ToolButton {
                objectName: "todoTaskAssign"
                Layout.alignment: Qt.AlignTop
                text: ""
                ToolTip.visible: hovered
                ToolTip.text: I18n.t("Zuweisen")
                onClicked: list.assignTask(row.key)
                MaterialIcon {
                    anchors.centerIn: parent
                    // person_add
                    codePoint: 0xE7FE
                    font.pixelSize: Theme.iconSmall
                    color: Theme.textSecondary
                }
            }
        }
    }

    TodoAssignSheet {
        id: assignSheet
        controller: list
    }

    TodoTaskEditor {
        id: editor
        onSaved: (taskId, title, note, priority, dueAt) => list.applyEdit(taskId, title, note, priority, dueAt, false)
        onDeleteRequested: taskId => list.applyEdit(taskId, "", "", 1, 0, true)
    }

    Dialog {
        id: renameDialog
        objectName: "todoRenameDialog"
        modal: true
        anchors.centerIn: Overlay.overlay
        width: Math.min(screen.width - 2 * Theme.spacingLarge, Theme.dialogWidth)
        title: I18n.t("Liste umbenennen")

        function start() {
            renameField.text = list.name;
            renameDialog.open();
        }

        onOpened: renameField.forceActiveFocus()
        ColumnLayout {
            anchors.fill: parent
            spacing: Theme.spacingSmall
            Label {
                text: I18n.t("Name")
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
            }
            TextField {
                id: renameField
                objectName: "todoRenameField"
                Layout.fillWidth: true
                onAccepted: renameDialog.accept()
            }
        }
        footer: EditorActionRow {
            onCancelRequested: renameDialog.reject()
            onSaveRequested: renameDialog.accept()
        }
        onAccepted: list.renameList(renameField.text)
    }

    CodeConfirmDialog {
        id: confirm
        objectName: "todoDeleteConfirm"
        onAnswered: (subject, confirmed) => {
            if (confirmed)
                list.deleteList();
        }
    }
}
