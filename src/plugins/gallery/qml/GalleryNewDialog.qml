pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Shared
import Vynora.Gallery

// A new gallery: its name, its channel among the space's visible channels and who may upload.
Dialog {
    id: dialog

    property var channels: []
    property bool curated: false

    signal createAsked(string name, string channelId, bool curated)

    function openWith(choices) {
        dialog.channels = choices;
        nameField.text = "";
        channelBox.currentIndex = 0;
        dialog.curated = false;
        dialog.open();
    }

    objectName: "galleryNewDialog"
    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    width: Math.min(Theme.dialogWidth, parent.width - 2 * Theme.spacingLarge)
    title: GalleryTexts.text("Neue Galerie")

    ColumnLayout {
        width: dialog.availableWidth
        spacing: Theme.spacingSmall

        TextField {
            id: nameField
            objectName: "galleryNewName"
            Layout.fillWidth: true
            placeholderText: GalleryTexts.text("Name der Galerie")
        }
        Label {
            text: GalleryTexts.text("Channel")
            textFormat: Text.PlainText
            color: Theme.textSecondary
            font.pixelSize: Theme.textSmall
        }
        ComboBox {
            id: channelBox
            objectName: "galleryNewChannel"
            Layout.fillWidth: true
            model: dialog.channels
            textRole: "name"
            valueRole: "id"
        }
        Label {
            text: GalleryTexts.text("Wer darf hochladen?")
            textFormat: Text.PlainText
            color: Theme.textSecondary
            font.pixelSize: Theme.textSmall
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 0
            Button {
                objectName: "galleryNewOpen"
                Layout.fillWidth: true
                // The two segments share the row equally.
                Layout.preferredWidth: 1
                checkable: true
                checked: !dialog.curated
                text: GalleryTexts.text("Alle dürfen hochladen")
                onClicked: dialog.curated = false
            }
            Button {
                objectName: "galleryNewCurated"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                checkable: true
                checked: dialog.curated
                text: GalleryTexts.text("Nur Moderatoren")
                onClicked: dialog.curated = true
            }
        }
    }

    footer: RowLayout {
        Item {
            Layout.fillWidth: true
        }
        Button {
            objectName: "galleryNewCancel"
            text: GalleryTexts.text("Abbrechen")
            flat: true
            onClicked: dialog.reject()
        }
        Button {
            objectName: "galleryNewCreate"
            text: GalleryTexts.text("Erstellen")
            flat: true
            enabled: nameField.text.trim().length > 0
            onClicked: {
                dialog.createAsked(nameField.text.trim(), channelBox.currentValue, dialog.curated);
                dialog.accept();
            }
        }
    }
}
