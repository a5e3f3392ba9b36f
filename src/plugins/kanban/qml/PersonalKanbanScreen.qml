pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Help
import Vynora.Kanban
import Vynora.Plugins
import Vynora.Shared
import Vynora.Ui

// The account's own kanban board: its columns side by side with their cards. A card held for
// half a second is dragged onto another column; a tap opens its sheet. The app bar keeps the
// labels, adds columns and opens the help.
Page {
    id: screen

    readonly property PersonalKanbanController controller: personal
    property string cardColumn: ""
    property string askedColumn: ""
    property string askedColumnName: ""
    property string askedAttachment: ""
    property string askedAttachmentName: ""

    objectName: "personalKanbanScreen"
    title: I18n.t("Mein Kanban Board")
    background: Rectangle {
        color: Theme.background
    }

    PersonalKanbanController {
        id: personal
        onCardAdded: cardDialog.close()
        onColumnAdded: columnDialog.close()
    }

    function beginDrag(cardId: string, title: string, description: string, labels: var, source: Item, x: real, y: real) {
        floating.cardId = cardId;
        floating.title = title;
        floating.description = description;
        floating.labels = labels;
        personal.draggedCardId = cardId;
        screen.moveDrag(source, x, y);
        floating.Drag.active = true;
    }
    function moveDrag(source: Item, x: real, y: real) {
        const at = source.mapToItem(dragLayer, x, y);
        floating.x = at.x - floating.width / 2;
        floating.y = at.y - floating.height / 2;
    }
    function endDrag() {
        if (floating.Drag.active)
            floating.Drag.drop();
        floating.Drag.active = false;
        personal.draggedCardId = "";
    }
    function pick(kind: int) {
        attachSheet.close();
        if (personal.pickThroughSeam(kind))
            return;
        if (kind === 0)
            imageDialog.open();
        else if (kind === 1)
            fileDialog.open();
        else
            folderDialog.open();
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
                elide: Text.ElideRight
                font.pixelSize: Theme.textTitle
            }
            ToolButton {
                objectName: "personalKanbanLabels"
                enabled: personal.problem === "" && !personal.loading
                ToolTip.visible: hovered
                ToolTip.text: I18n.t("Labels")
                onClicked: labelSheet.open()
                contentItem: MaterialIcon {
                    // label
                    codePoint: 0xE892
                    font.pixelSize: Theme.iconMedium
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
            ToolButton {
                objectName: "personalKanbanAddColumn"
                enabled: personal.problem === "" && !personal.loading
                ToolTip.visible: hovered
                ToolTip.text: I18n.t("Spalte hinzufügen")
                onClicked: columnDialog.open()
                contentItem: MaterialIcon {
                    // add_box
                    codePoint: 0xE146
                    font.pixelSize: Theme.iconMedium
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
            HelpButton {
                objectName: "personalKanbanHelp"
                topic: "kanban_solo"
            }
        }
    }

    BusyIndicator {
        objectName: "personalKanbanLoading"
        anchors.centerIn: parent
        running: personal.loading
        visible: personal.loading
    }

    ColumnLayout {
        anchors.centerIn: parent
        width: parent.width - 2 * Theme.spacingLarge
        visible: !personal.loading && personal.problem !== ""
        spacing: Theme.spacingMedium
        Label {
            objectName: "personalKanbanProblem"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: personal.problem
            textFormat: Text.PlainText
            color: Theme.textSecondary
            font.pixelSize: Theme.textBody
        }
        Button {
            objectName: "personalKanbanRetry"
            Layout.alignment: Qt.AlignHCenter
            text: I18n.t("Erneut versuchen")
            onClicked: personal.retry()
        }
    }

    KanbanEmptyBoardView {
        anchors.centerIn: parent
        visible: !personal.loading && personal.problem === "" && personal.columns.count === 0
        manager: true
        onCreateColumn: columnDialog.open()
    }

    Flickable {
        id: lanes
        objectName: "personalKanbanColumns"
        anchors.fill: parent
        visible: !personal.loading && personal.problem === "" && personal.columns.count > 0
        contentWidth: laneRow.width + 2 * Theme.spacingMedium
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        interactive: personal.draggedCardId === ""
        clip: true

        Row {
            id: laneRow
            x: Theme.spacingMedium
            y: Theme.spacingMedium
            height: lanes.height - 2 * Theme.spacingMedium
            spacing: Theme.spacingMedium

            Repeater {
                model: personal.columns
                delegate: PersonalKanbanColumnView {
                    id: lane
                    board: screen.controller
                    height: laneRow.height
                    onCardOpened: cardId => {
                        personal.openCard(cardId);
                        cardSheet.open();
                    }
                    onAddCardAsked: {
                        screen.cardColumn = lane.key;
                        cardDialog.open();
                    }
                    onDeleteAsked: {
                        screen.askedColumnName = lane.name;
                        screen.askedColumn = lane.key;
                    }
                    onDragBegan: (cardId, title, description, labels, source, x, y) => screen.beginDrag(cardId, title,
                                                                                                         description,
                                                                                                         labels, source,
                                                                                                         x, y)
                    onDragMoved: (source, x, y) => screen.moveDrag(source, x, y)
                    onDragFinished: screen.endDrag()
                }
            }
        }
    }

    Item {
        id: dragLayer
        anchors.fill: parent
        z: 10

        PersonalKanbanCardTile {
            id: floating
            property string cardId: ""
            objectName: "personalKanbanDraggedCard"
            width: 240
            dragged: true
            visible: personal.draggedCardId !== ""
            Drag.keys: ["personalKanbanCard"]
            Drag.source: floating
            Drag.hotSpot.x: width / 2
            Drag.hotSpot.y: height / 2
        }
    }

    KanbanCardDialog {
        id: cardDialog
        onCreate: title => personal.addCard(screen.cardColumn, title)
    }

    KanbanColumnDialog {
        id: columnDialog
        colours: personal.columnColours
        names: personal.columnColourNames
        onCreate: (name, colour) => personal.addColumn(name, colour)
    }

    KanbanLabelSheet {
        id: labelSheet
        board: screen.controller
    }

    PersonalKanbanCardSheet {
        id: cardSheet
        board: screen.controller
        onAttachAsked: attachSheet.open()
        onRemoveAsked: (eventId, name) => {
            screen.askedAttachmentName = name;
            screen.askedAttachment = eventId;
        }
    }

    Dialog {
        objectName: "personalKanbanDeleteColumnDialog"
        visible: screen.askedColumn !== ""
        modal: true
        closePolicy: Popup.NoAutoClose
        anchors.centerIn: parent
        width: Math.min(Theme.dialogWidth, screen.width - 2 * Theme.spacingLarge)
        title: I18n.t("Spalte löschen")
        standardButtons: Dialog.NoButton

        Label {
            objectName: "personalKanbanDeleteColumnText"
            width: parent.width
            text: "\"" + screen.askedColumnName + "\"?"
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.textPrimary
            font.pixelSize: Theme.textBody
        }

        footer: DialogButtonBox {
            Button {
                objectName: "personalKanbanDeleteColumnCancel"
                flat: true
                text: PluginLabels.cancel()
                onClicked: screen.askedColumn = ""
            }
            Button {
                objectName: "personalKanbanDeleteColumnConfirm"
                flat: true
                text: PluginLabels.remove()
                palette.buttonText: Theme.error
                onClicked: {
                    personal.deleteColumn(screen.askedColumn);
                    screen.askedColumn = "";
                }
            }
        }
    }

    Dialog {
        objectName: "personalKanbanRemoveAttachmentDialog"
        visible: screen.askedAttachment !== ""
        modal: true
        closePolicy: Popup.NoAutoClose
        anchors.centerIn: parent
        width: Math.min(Theme.dialogWidth, screen.width - 2 * Theme.spacingLarge)
        title: PluginLabels.remove()
        standardButtons: Dialog.NoButton

        Label {
            width: parent.width
            text: I18n.t("Anhang „{name}“ löschen?").replace("{name}", screen.askedAttachmentName)
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.textPrimary
            font.pixelSize: Theme.textBody
        }

        footer: DialogButtonBox {
            Button {
                objectName: "personalKanbanRemoveAttachmentCancel"
                flat: true
                text: PluginLabels.cancel()
                onClicked: screen.askedAttachment = ""
            }
            Button {
                objectName: "personalKanbanRemoveAttachmentConfirm"
                flat: true
                text: PluginLabels.remove()
                palette.buttonText: Theme.error
                onClicked: {
                    personal.removeAttachment(screen.askedAttachment);
                    screen.askedAttachment = "";
                }
            }
        }
    }

    // "Bild" and "Datei" as the Part words them, German in every language; a folder goes as a zip.
    Popup {
        id: attachSheet
        objectName: "personalKanbanAttachSheet"
        modal: true
        parent: Overlay.overlay
        x: 0
        y: parent ? parent.height - attachSheet.height : 0
        width: parent ? parent.width : Theme.dialogWidth
        padding: Theme.spacingMedium
        background: Rectangle {
            color: Theme.cardBackground
            radius: Theme.radiusLarge
        }
        contentItem: ColumnLayout {
            spacing: 0
            ItemDelegate {
                objectName: "personalKanbanAttachImage"
                Layout.fillWidth: true
                text: "Bild"
                onClicked: screen.pick(0)
            }
            ItemDelegate {
                objectName: "personalKanbanAttachFile"
                Layout.fillWidth: true
                text: "Datei"
                onClicked: screen.pick(1)
            }
            ItemDelegate {
                objectName: "personalKanbanAttachFolder"
                Layout.fillWidth: true
                text: PluginLabels.folder()
                onClicked: screen.pick(2)
            }
        }
    }

    FileDialog {
        id: imageDialog
        fileMode: FileDialog.OpenFile
        nameFilters: ["Bild (*.png *.jpg *.jpeg *.gif *.webp *.bmp)"]
        onAccepted: personal.attachFile(imageDialog.selectedFile, true)
    }
    FileDialog {
        id: fileDialog
        fileMode: FileDialog.OpenFile
        onAccepted: personal.attachFile(fileDialog.selectedFile, false)
    }
    FolderDialog {
        id: folderDialog
        onAccepted: personal.attachFile(folderDialog.selectedFolder, false)
    }
}
