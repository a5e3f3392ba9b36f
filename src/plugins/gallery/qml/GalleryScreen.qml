pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.Ui
import Vynora.Gallery

// The photos of one gallery in a grid of three columns, newest or oldest first, with the upload
// button for those who may upload and the removal of a photo behind a question.
Page {
    id: screen

    required property string spaceId
    required property string boardId
    property string boardName: ""
    readonly property GalleryScreenController controller: grid
    property string chosenKey: ""

    objectName: "galleryScreen"
    background: Rectangle {
        color: Theme.background
    }

    GalleryScreenController {
        id: grid
        spaceId: screen.spaceId
        galleryId: screen.boardId
        onPickRequested: picker.open()
        onCaptionRequested: {
            captionField.text = "";
            captionDialog.open();
        }
    }

    // Back from the viewer: the grid is built again.
    StackView.onActivated: grid.rebuild()

    function openViewer(index) {
        Navigation.pushPage(Qt.resolvedUrl("GalleryPhotoViewer.qml"), {
            "photos": grid.photos,
            "startIndex": index,
            "gallery": grid
        });
    }

    function askDelete(key) {
        screen.chosenKey = key;
        removeDialog.open();
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            BackArrow {
                id: backArrow
            }
            Label {
                objectName: "galleryTitle"
                Layout.fillWidth: true
                Layout.leftMargin: backArrow.visible ? 0 : Theme.spacingLarge
                text: grid.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.textTitle
            }
            ToolButton {
                objectName: "gallerySort"
                visible: grid.found
                ToolTip.visible: hovered
                ToolTip.text: grid.sortText
                contentItem: MaterialIcon {
                    // arrow_downward for the newest first, arrow_upward for the oldest first
                    codePoint: grid.newestFirst ? 0xE5DB : 0xE5D8
                    font.pixelSize: Theme.iconMedium
                    color: Theme.textPrimary
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                onClicked: grid.toggleSort()
            }
        }
    }

    Label {
        objectName: "galleryMissingChannel"
        anchors.centerIn: parent
        width: parent.width - 2 * Theme.spacingXLarge
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        visible: !grid.found && !grid.loading
        text: GalleryTexts.text("Der Channel dieser Galerie existiert nicht mehr.")
        textFormat: Text.PlainText
        color: Theme.textPrimary
        font.pixelSize: Theme.textBody
    }

    BusyIndicator {
        objectName: "galleryLoading"
        anchors.centerIn: parent
        visible: grid.found && grid.loading
        running: visible
    }

    Label {
        objectName: "galleryError"
        anchors.centerIn: parent
        width: parent.width - 2 * Theme.spacingXLarge
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        visible: grid.found && !grid.loading && grid.errorText.length > 0
        text: grid.errorText
        textFormat: Text.PlainText
        color: Theme.error
        font.pixelSize: Theme.textBody
    }

    Column {
        objectName: "galleryNoPhotos"
        anchors.centerIn: parent
        width: parent.width - 2 * Theme.spacingXLarge
        spacing: Theme.spacingMedium
        visible: grid.found && !grid.loading && grid.errorText.length === 0 && grid.photos.length === 0

        MaterialIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            // photo
            codePoint: 0xE410
            font.pixelSize: Theme.iconHuge
            color: Theme.textFaint
        }
        Label {
            objectName: "galleryNoPhotosText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: grid.emptyText
            textFormat: Text.PlainText
            color: Theme.textSecondary
            font.pixelSize: Theme.textBody
        }
    }

    GridView {
        id: photoGrid
        objectName: "galleryGrid"
        anchors.fill: parent
        anchors.margins: Theme.spacingTiny
        visible: grid.found && !grid.loading && grid.photos.length > 0
        clip: true
        cellWidth: Math.floor(width / 3)
        cellHeight: cellWidth
        model: grid.photos
        delegate: GalleryPhotoCell {
            required property var modelData
            required property int index
            width: photoGrid.cellWidth
            height: photoGrid.cellHeight
            photo: modelData
            onOpened: screen.openViewer(index)
            onRemoveAsked: screen.askDelete(modelData.key)
        }
    }

    Button {
        objectName: "galleryUpload"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.spacingLarge
        width: Theme.buttonHeight
        height: Theme.buttonHeight
        visible: grid.canUpload
        highlighted: true
        text: grid.uploading ? grid.progressText : "+"
        ToolTip.visible: hovered
        ToolTip.text: GalleryTexts.text("Fotos hochladen")
        onClicked: {
            if (!grid.uploading)
                grid.upload();
        }

        BusyIndicator {
            objectName: "galleryUploadRing"
            anchors.centerIn: parent
            width: Theme.progressMedium
            height: Theme.progressMedium
            visible: grid.uploading && grid.progressText.length === 0
            running: visible
        }
    }

    FileDialog {
        id: picker
        objectName: "galleryPicker"
        fileMode: FileDialog.OpenFiles
        nameFilters: ["*.jpg *.jpeg *.png *.webp *.gif *.bmp *.heic"]
        onAccepted: grid.uploadPicked(picker.selectedFiles)
    }

    Dialog {
        id: captionDialog
        objectName: "galleryCaptionDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        title: GalleryTexts.text("Bildunterschrift")
        property bool answered: false
        onOpened: captionDialog.answered = false
        // Dismissed counts as "Überspringen".
        onClosed: {
            if (!captionDialog.answered)
                grid.captionAnswered("", false);
        }
        TextField {
            id: captionField
            objectName: "galleryCaptionField"
            width: Theme.dialogWidth
            placeholderText: GalleryTexts.text("Optional …")
        }
        footer: RowLayout {
            Item {
                Layout.fillWidth: true
            }
            Button {
                objectName: "galleryCaptionSkip"
                text: GalleryTexts.text("Überspringen")
                flat: true
                onClicked: captionDialog.close()
            }
            Button {
                objectName: "galleryCaptionUpload"
                text: GalleryTexts.text("Hochladen")
                flat: true
                onClicked: {
                    captionDialog.answered = true;
                    grid.captionAnswered(captionField.text.trim(), true);
                    captionDialog.close();
                }
            }
        }
    }

    GalleryRemoveDialog {
        id: removeDialog
        onConfirmed: grid.deletePhoto(screen.chosenKey, false)
    }
}
