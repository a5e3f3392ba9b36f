pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.Sprint
import Vynora.Ui

// The planning's dated sprints as bars on a day scale (18 px a day, scrolling both ways) with the
// Mondays and months in the header and today's line; the undated sprints named below. A bar opens
// the sprint's detail.
Page {
    id: screen

    required property SprintPlanningModel model
    readonly property SprintTimelineController controller: timeline

    objectName: "sprintTimelineScreen"
    title: I18n.t("Zeitleiste")
    background: Rectangle {
        color: Theme.background
    }

    SprintTimelineController {
        id: timeline
        model: screen.model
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
        }
    }

    Label {
        objectName: "timelineEmpty"
        anchors.centerIn: parent
        width: parent.width - 2 * Theme.spacingLarge
        visible: !timeline.hasDated
        horizontalAlignment: Text.AlignHCenter
        text: timeline.emptyText
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Theme.textSecondary
        font.pixelSize: Theme.textBody
    }

    ColumnLayout {
        anchors.fill: parent
        visible: timeline.hasDated
        spacing: Theme.spacingSmall

        Flickable {
            objectName: "timelineChart"
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: timeline.chartWidth
            contentHeight: timeline.chartHeight
            flickableDirection: Flickable.HorizontalAndVerticalFlick
            clip: true
            ScrollBar.horizontal: ScrollBar {}
            ScrollBar.vertical: ScrollBar {}

            Item {
                width: timeline.chartWidth
                height: timeline.chartHeight

                TimelineHeaderPainter {
                    objectName: "timelineHeader"
                    anchors.fill: parent
                    scaleStart: timeline.scaleStart
                    days: timeline.days
                    languageCode: I18n.languageCode
                    textColor: Theme.textSecondary
                    lineColor: Theme.divider
                }
                Rectangle {
                    objectName: "timelineToday"
                    x: timeline.todayX - width / 2
                    y: 38
                    width: 2
                    height: parent.height - 38
                    color: Theme.error
                }
                Repeater {
                    model: timeline.bars
                    delegate: SprintTimelineBar {
                        id: placed
                        required property int barLeft
                        required property int barTop
                        required property int barWidth
                        x: placed.barLeft
                        y: placed.barTop
                        width: placed.barWidth
                        height: 40
                        onOpen: Navigation.pushPage(Qt.resolvedUrl("SprintDetailScreen.qml"), {
                                                        "model": screen.model,
                                                        "sprintId": placed.key
                                                    })
                    }
                }
            }
        }
        Label {
            objectName: "timelineUndated"
            Layout.fillWidth: true
            Layout.leftMargin: Theme.spacingMedium
            Layout.rightMargin: Theme.spacingMedium
            Layout.bottomMargin: Theme.spacingMedium
            visible: timeline.undatedText !== ""
            text: timeline.undatedText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.textSecondary
            font.pixelSize: Theme.textSmall
        }
    }
}
