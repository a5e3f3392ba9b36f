import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.Feed

// "Neuer Status": a text, or a photo of this computer's pictures with an optional caption, and
// how long it is visible. `done` tells whether a post was made.
Drawer {
    id: sheet

    property bool madePost: false
    readonly property var texts: composer.texts

    signal done(bool posted)

    objectName: "statusComposer"
    edge: Qt.BottomEdge // qmllint disable type
    width: parent ? parent.width : 0
    height: Math.min(column.implicitHeight + 32, parent ? parent.height : 0)
    modal: true
    onOpened: field.forceActiveFocus()
    Component.onCompleted: open()
    onClosed: sheet.done(sheet.madePost)
    background: Rectangle {
        color: Theme.surface
        radius: Theme.radiusLarge
    }

    StatusComposerState {
        id: composer
        onPosted: {
            sheet.madePost = true;
            field.focus = false;
            sheet.close();
        }
    }

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: Theme.spacingXLarge
        anchors.rightMargin: Theme.spacingXLarge
        anchors.topMargin: Theme.spacingMedium
        spacing: Theme.spacingMedium

        Rectangle {
            Layout.alignment: Qt.AlignHCenter // qmllint disable type
            implicitWidth: 40
            implicitHeight: 4
            radius: height / 2
            color: Theme.textFaint
        }
        Label {
            objectName: "composerTitle"
            text: sheet.texts.newStatus
            textFormat: Text.PlainText
            font.pixelSize: Theme.textSheetTitle
            font.weight: Font.DemiBold
            color: Theme.textPrimary
        }
        TextArea {
            id: field
            objectName: "composerField"
            Layout.fillWidth: true
            placeholderText: sheet.texts.composerHint
            wrapMode: TextEdit.Wrap
            textFormat: TextEdit.PlainText
            text: composer.text
            onTextChanged: composer.text = text
            background: Rectangle {
                radius: Theme.searchFieldRadius
                color: Qt.alpha(Theme.background, 0)
                border.width: 1
                border.color: Theme.textFaint
            }
            color: Theme.textPrimary
            placeholderTextColor: Theme.textSecondary
        }
        Item {
            objectName: "composerPhoto"
            visible: composer.hasPhoto
            Layout.fillWidth: true
            Layout.preferredHeight: visible ? 180 : 0

            Image {
                anchors.fill: parent
                source: composer.photoUrl
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
            }
            RoundButton {
                objectName: "composerRemovePhoto"
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: Theme.spacingSmall
                width: 32
                height: 32
                onClicked: composer.removePhoto()
                background: Rectangle {
                    radius: width / 2
                    color: Qt.alpha("black", 0.6)
                }
                contentItem: MaterialIcon {
                    // close
                    codePoint: 0xE16A
                    color: Theme.textPrimary
                    font.pixelSize: Theme.iconSmall
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
        Label {
            text: sheet.texts.visibleFor
            textFormat: Text.PlainText
            font.pixelSize: Theme.textNote
            color: Theme.textPrimary
        }
        Flow {
            Layout.fillWidth: true
            spacing: Theme.spacingSmall

            Repeater {
                model: composer.choices

                delegate: Button {
                    required property var modelData

                    objectName: "composerPeriod"
                    checkable: true
                    checked: composer.chosenHours === modelData.hours // qmllint disable unqualified
                    text: modelData.label
                    onClicked: composer.chosenHours = modelData.hours // qmllint disable unqualified
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.bottomMargin: Theme.spacingXLarge

            Button {
                objectName: "composerPickPhoto"
                flat: true
                enabled: !composer.posting
                text: sheet.texts.photo
                icon.source: ""
                onClicked: {
                    field.focus = false;
                    photoDialog.open();
                }
                contentItem: RowLayout {
                    spacing: Theme.spacingSmall

                    MaterialIcon {
                        // add_photo_alternate
                        codePoint: 0xF120
                        color: Theme.primary
                        font.pixelSize: Theme.iconSmall
                    }
                    Label {
                        text: sheet.texts.photo
                        textFormat: Text.PlainText
                        color: Theme.primary
                    }
                }
            }
            Item {
                Layout.fillWidth: true
            }
            Button {
                objectName: "composerPost"
                enabled: composer.canPost
                highlighted: true
                text: composer.posting ? "" : sheet.texts.post
                onClicked: composer.post()

                BusyIndicator {
                    anchors.centerIn: parent
                    visible: composer.posting
                    running: visible
                    width: 20
                    height: 20
                }
            }
        }
    }

    FileDialog {
        id: photoDialog
        objectName: "composerPhotoDialog"
        fileMode: FileDialog.OpenFile
        nameFilters: ["Images (*.jpg *.jpeg *.png *.webp *.gif *.heic)"]
        onAccepted: composer.pickPhoto(photoDialog.selectedFile)
    }

    // What the file dialog would hand over; tests and the drop of a file use it too.
    function pickPhoto(url) {
        composer.pickPhoto(url);
    }

    readonly property StatusComposerState state: composer
}
