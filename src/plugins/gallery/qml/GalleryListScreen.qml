pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Help
import Vynora.Shared
import Vynora.Ui
import Vynora.Gallery

// The galleries of a space: one card per gallery with its channel and who may upload;
// moderators create, rename, switch and delete them.
Page {
    id: screen

    required property string spaceId
    readonly property GalleryListController controller: list
    property string chosenId: ""

    objectName: "galleryListScreen"
    title: GalleryTexts.text("Foto-Galerie")
    background: Rectangle {
        color: Theme.background
    }

    GalleryListController {
        id: list
        spaceId: screen.spaceId
    }

    // Back from a gallery: the list is read again.
    StackView.onActivated: list.reload()

    function openGallery(galleryId, name) {
        Navigation.pushPage(Qt.resolvedUrl("GalleryScreen.qml"), {
            "spaceId": screen.spaceId,
            "boardId": galleryId,
            "boardName": name
        });
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            BackArrow {
                id: backArrow
            }
            Label {
                Layout.fillWidth: true
                Layout.leftMargin: backArrow.visible ? 0 : Theme.spacingLarge
                text: screen.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.textTitle
            }
            HelpButton {
                objectName: "galleryHelp"
                visible: !list.found
                topic: "photo_gallery"
            }
        }
    }

    Label {
        objectName: "galleryNotFound"
        anchors.centerIn: parent
        visible: !list.found
        text: GalleryTexts.text("Chat nicht gefunden")
        textFormat: Text.PlainText
        color: Theme.textPrimary
        font.pixelSize: Theme.textBody
    }

    Column {
        objectName: "galleryEmpty"
        anchors.centerIn: parent
        width: parent.width - 2 * Theme.spacingXLarge
        spacing: Theme.spacingMedium
        visible: list.found && list.rows.length === 0

        MaterialIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            // photo_album
            codePoint: 0xE411
            font.pixelSize: Theme.iconHuge
            color: Theme.textFaint
        }
        Label {
            objectName: "galleryEmptyText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: list.emptyText
            textFormat: Text.PlainText
            color: Theme.textSecondary
            font.pixelSize: Theme.textBody
        }
    }

    ListView {
        objectName: "galleryRows"
        anchors.fill: parent
        anchors.margins: Theme.spacingLarge
        visible: list.found && list.rows.length > 0
        clip: true
        spacing: Theme.spacingSmall
        model: list.rows
        // Room below the last card for the floating button.
        bottomMargin: Theme.buttonHeight + 2 * Theme.spacingLarge
        delegate: ItemDelegate {
            id: row
            required property var modelData
            objectName: "galleryRow_" + row.modelData.key
            width: ListView.view.width
            enabled: true
            background: Rectangle {
                color: Theme.surface
                radius: Theme.radiusLarge
            }
            onClicked: {
                if (row.modelData.channelFound)
                    screen.openGallery(row.modelData.key, row.modelData.name);
            }
            contentItem: RowLayout {
                spacing: Theme.spacingMedium
                MaterialIcon {
                    // photo_album
                    codePoint: 0xE411
                    font.pixelSize: Theme.iconMedium
                    color: Theme.primary
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: Theme.spacingTiny
                    Label {
                        objectName: "galleryRowName"
                        Layout.fillWidth: true
                        text: row.modelData.name
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Theme.textPrimary
                        font.pixelSize: Theme.textBody
                        font.weight: Font.DemiBold
                    }
                    Label {
                        objectName: "galleryRowLine"
                        Layout.fillWidth: true
                        text: row.modelData.line
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        color: Theme.textSecondary
                        font.pixelSize: Theme.textSmall
                    }
                }
                ToolButton {
                    objectName: "galleryRowMenu"
                    visible: list.moderator
                    contentItem: MaterialIcon {
                        // more_vert
                        codePoint: 0xE5D4
                        font.pixelSize: Theme.iconMedium
                        color: Theme.textPrimary
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    onClicked: {
                        screen.chosenId = row.modelData.key;
                        renameField.text = row.modelData.name;
                        modeEntry.text = row.modelData.modeAction;
                        rowMenu.popup();
                    }
                }
                MaterialIcon {
                    visible: !list.moderator
                    // chevron_right
                    codePoint: 0xE5CC
                    font.pixelSize: Theme.iconMedium
                    color: Theme.textSecondary
                }
            }
        }
    }

    Button {
        objectName: "galleryNew"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.spacingLarge
        visible: list.found && list.moderator
        highlighted: true
        text: "+  " + GalleryTexts.text("Neue Galerie")
        onClicked: {
            const channels = list.channelChoices();
            if (channels.length > 0)
                newDialog.openWith(channels);
        }
    }

    Menu {
        id: rowMenu
        objectName: "galleryMenu"
        MenuItem {
            objectName: "galleryRename"
            text: GalleryTexts.text("Umbenennen")
            onTriggered: renameDialog.open()
        }
        MenuItem {
            id: modeEntry
            objectName: "galleryMode"
            onTriggered: list.toggleMode(screen.chosenId)
        }
        MenuItem {
            objectName: "galleryDelete"
            text: GalleryTexts.text("Löschen")
            onTriggered: deleteDialog.open()
        }
    }

    Dialog {
        id: renameDialog
        objectName: "galleryRenameDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        title: GalleryTexts.text("Umbenennen")
        TextField {
            id: renameField
            objectName: "galleryRenameField"
            width: Theme.dialogWidth
        }
        footer: RowLayout {
            Item {
                Layout.fillWidth: true
            }
            Button {
                objectName: "galleryRenameCancel"
                text: GalleryTexts.text("Abbrechen")
                flat: true
                onClicked: renameDialog.reject()
            }
            Button {
                objectName: "galleryRenameSave"
                text: GalleryTexts.text("Speichern")
                flat: true
                onClicked: {
                    list.rename(screen.chosenId, renameField.text.trim());
                    renameDialog.accept();
                }
            }
        }
    }

    Dialog {
        id: deleteDialog
        objectName: "galleryDeleteDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        title: GalleryTexts.text("Galerie löschen?")
        Label {
            width: Theme.dialogWidth
            text: GalleryTexts.text("Nur die Galerie-Ansicht wird entfernt. Die Fotos bleiben als Bilder im Channel erhalten.")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
        }
        footer: RowLayout {
            Item {
                Layout.fillWidth: true
            }
            Button {
                objectName: "galleryDeleteCancel"
                text: GalleryTexts.text("Abbrechen")
                flat: true
                onClicked: deleteDialog.reject()
            }
            Button {
                objectName: "galleryDeleteConfirm"
                text: GalleryTexts.text("Löschen")
                flat: true
                onClicked: {
                    list.remove(screen.chosenId);
                    deleteDialog.accept();
                }
            }
        }
    }

    GalleryNewDialog {
        id: newDialog
        onCreateAsked: (name, channelId, curated) => list.create(name, channelId, curated)
    }
}
