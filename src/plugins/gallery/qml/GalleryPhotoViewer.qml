pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Chat
import Vynora.Elements
import Vynora.Shared
import Vynora.Ui
import Vynora.Gallery

// The photos of the grid full screen on black, one page each, zoomable and pannable, "3 / 7" in
// the bar and the delete button where that is allowed. It works on the copy it got at opening;
// deleting the last photo closes it.
Page {
    id: viewer

    required property var photos
    required property int startIndex
    required property GalleryScreenController gallery

    // A deleted photo's page is being taken out: the pages' index moves on its own meanwhile.
    property bool removing: false

    objectName: "galleryViewer"
    background: Rectangle {
        color: BubbleRules.viewerBackground
    }

    GalleryViewerModel {
        id: viewerModel
        photos: viewer.photos
        currentIndex: viewer.startIndex
    }

    Connections {
        target: viewerModel
        function onChanged() {
            if (pages.currentIndex !== viewerModel.currentIndex)
                pages.setCurrentIndex(viewerModel.currentIndex);
        }
    }

    Connections {
        target: viewer.gallery
        function onPhotoDeleteFinished(eventId, ok) {
            if (!ok)
                return;
            viewer.removing = true;
            for (let i = 0; i < pages.count; ++i) {
                const page = pages.itemAt(i);
                if (page && page.objectName === "galleryViewerPage_" + eventId) {
                    pages.removeItem(page);
                    break;
                }
            }
            const empty = viewerModel.removePhoto(eventId);
            viewer.removing = false;
            pages.setCurrentIndex(viewerModel.currentIndex);
            if (empty)
                Navigation.back();
        }
    }

    header: ToolBar {
        background: Rectangle {
            color: BubbleRules.viewerBackground
        }
        RowLayout {
            anchors.fill: parent
            BackArrow {}
            Label {
                objectName: "galleryViewerTitle"
                Layout.fillWidth: true
                text: viewerModel.title
                textFormat: Text.PlainText
                color: BubbleRules.onScrim
                font.pixelSize: Theme.textTitle
            }
            ToolButton {
                objectName: "galleryViewerDelete"
                visible: viewerModel.currentDeletable
                contentItem: MaterialIcon {
                    // delete
                    codePoint: 0xE872
                    font.pixelSize: Theme.iconMedium
                    color: BubbleRules.onScrim
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                onClicked: removeDialog.open()
            }
        }
    }

    SwipeView {
        id: pages
        objectName: "galleryViewerPages"
        anchors.fill: parent
        clip: true
        // A turned page becomes the current photo; while the pages are made again after a
        // deletion, the model's index holds.
        onCurrentIndexChanged: {
            if (!viewer.removing && pages.count === viewerModel.count)
                viewerModel.currentIndex = pages.currentIndex;
        }
        Component.onCompleted: pages.setCurrentIndex(viewerModel.currentIndex)

        Repeater {
            // The copy the viewer got at opening; a deleted photo's page is taken out alone.
            model: viewer.photos
            delegate: Item {
                id: page
                required property var modelData
                objectName: "galleryViewerPage_" + page.modelData.key

                Item {
                    id: zoomed
                    width: page.width
                    height: page.height

                    MessageImage {
                        id: full
                        objectName: "galleryViewerImage"
                        anchors.fill: parent
                        purpose: "full"
                        eventId: page.modelData.key
                        mediaUrl: page.modelData.mediaUrl
                        encrypted: page.modelData.encrypted
                        source: page.modelData.source
                        cover: false
                    }
                    PinchHandler {
                        target: zoomed
                        minimumScale: 1
                        maximumScale: 5
                    }
                    DragHandler {
                        target: zoomed
                        enabled: zoomed.scale > 1
                    }
                    TapHandler {
                        onDoubleTapped: {
                            zoomed.scale = 1;
                            zoomed.x = 0;
                            zoomed.y = 0;
                        }
                    }
                }

                BusyIndicator {
                    anchors.centerIn: parent
                    visible: full.status !== "ready"
                    running: visible
                }

                Rectangle {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    height: pageCaption.implicitHeight + 2 * Theme.spacingMedium
                    visible: page.modelData.hasCaption
                    color: BubbleRules.viewerBar

                    Label {
                        id: pageCaption
                        objectName: "galleryViewerCaption"
                        anchors.fill: parent
                        anchors.margins: Theme.spacingMedium
                        text: page.modelData.caption
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: BubbleRules.onScrim
                        font.pixelSize: Theme.textBody
                    }
                }
            }
        }
    }

    GalleryRemoveDialog {
        id: removeDialog
        objectName: "galleryViewerRemoveDialog"
        onConfirmed: viewer.gallery.deletePhoto(viewerModel.currentKey, true)
    }
}
